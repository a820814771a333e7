// Entry of the application library (filled in by the startup work).

#pragma once

// Where background work of every area runs: store readings and writes,
// parses of stored texts. Not Qt's application-wide pool: the painter splits
// large fills over that one and waits for them on the UI thread, so a job
// queued there holds up painting for as long as it runs.

class QThreadPool;

// A few threads. When the program ends (the application quits, or static
// objects are torn down without it) every job given to it finishes first,
// so that a write under way still reaches the disk.
QThreadPool *backgroundPool();

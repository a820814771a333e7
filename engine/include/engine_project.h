#pragma once

#include <QString>

#include <string>
#include <vector>

// What an engine is started with. Paths are relative to the folder of the
// executable, so an installation can be moved as a whole.
struct EngineProject
{
    QString assetDirectory;          // read by the application itself
    QString icuDataPath;             // kept for the project's shape; Qt uses the system ICU
    QString applicationLibraryPath;  // the library whose entry builds the user interface
    QString entryPointName;          // empty: ORVEL_APP_ENTRY_SYMBOL
    std::vector<std::string> entryArguments; // UTF-8, handed to the entry in this order

    // The layout of an installation: `base` ("data") beside the executable.
    static EngineProject fromBaseDirectory(const QString &base);
};

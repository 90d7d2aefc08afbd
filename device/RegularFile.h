#pragma once

#include <QString>

class QFile;

// Opens a file the user chose, for reading, only when it is a regular file. A named pipe
// would hold the open, and every read, until some other program writes to it; a device,
// a socket or a folder is no file of this program either. An empty answer means `file`
// is open; otherwise the reason, in the system's words where it has them.
QString openRegularFile(QFile &file);

#pragma once

// The language setting in "UserConfig.ini" in the working directory, and the last
// chosen link type.
namespace AppSettings {

// True for Chinese. A missing file is created holding English.
bool readChineseUi();
void writeChineseUi(bool chinese);
void writeConnectMode(int mode);
int readConnectMode();

} // namespace AppSettings

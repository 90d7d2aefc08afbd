#pragma once

#include "DeviceEmulator.h"

#include <QByteArray>

// Programs and code tables for tests that save, download or transfer a device's programs.
namespace programsamples {

// A used program unlike every other program number's and unlike the factory one.
inline QByteArray storedProgram(int program)
{
    QByteArray image = devsim::DeviceEmulator::factoryImage();
    for (int i = 1; i < 2686; i += 5)
        image[i] = static_cast<char>(program * 13 + i);
    image[0] = 1;
    return image;
}

// Code tables unlike the factory ones and unlike each other, that pass the code checks: no
// code twice in rows 0 to 69, and FF in none of them for the seeds used (4 and 5).
inline QByteArray distinctTable(int seed)
{
    QByteArray table(70, '\0');
    for (int i = 0; i < table.size(); ++i)
        table[i] = static_cast<char>(seed + 7 * i);
    return table;
}

} // namespace programsamples

// The hidapi functions the USB transport calls, answered by the process-wide device
// emulator instead of a USB device. Linked in place of the library by the tests and by
// the emulated editor; the transport code is the code the program ships.
#include "HidEmulator.h"

#include <hidapi.h>

using devsim::HidEmulator;

extern "C" {

int hid_init(void)
{
    return HidEmulator::instance().init();
}

int hid_exit(void)
{
    return HidEmulator::instance().exit();
}

hid_device *hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t *)
{
    return HidEmulator::instance().open(vendor_id, product_id);
}

int hid_set_nonblocking(hid_device *dev, int nonblock)
{
    return HidEmulator::instance().setNonblocking(dev, nonblock);
}

int hid_write(hid_device *dev, const unsigned char *data, size_t length)
{
    return HidEmulator::instance().write(dev, data, length);
}

int hid_read_timeout(hid_device *dev, unsigned char *data, size_t length, int milliseconds)
{
    return HidEmulator::instance().readTimeout(dev, data, length, milliseconds);
}

int hid_read(hid_device *dev, unsigned char *data, size_t length)
{
    return HidEmulator::instance().read(dev, data, length);
}

void hid_close(hid_device *dev)
{
    HidEmulator::instance().close(dev);
}

const wchar_t *hid_error(hid_device *dev)
{
    return HidEmulator::instance().error(dev);
}

} // extern "C"

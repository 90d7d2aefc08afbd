#include "link/usb_com.h"

usb_com::usb_com(unsigned short vendorId, unsigned short productId)
    : m_vendorId(vendorId), m_productId(productId)
{
}

usb_com::~usb_com() = default;

bool usb_com::open() { return false; }
void usb_com::close() {}

#pragma once

#include <QObject>

struct hid_device_;

class usb_com : public QObject
{
public:
    usb_com(unsigned short vendorId, unsigned short productId);
    ~usb_com() override;

    bool open();
    void close();
    bool isOpen() const { return m_hidDevice != nullptr; }

private:
    hid_device_ *m_hidDevice = nullptr;
    unsigned short m_vendorId;
    unsigned short m_productId;
};

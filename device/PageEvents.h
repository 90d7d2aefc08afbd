#pragma once

// First argument of IDEVICE::notifyRefresh. Ids below 256 are the code of a finished
// device command (announced once its reply is stored) and a few start-up and link ids;
// 448..473 are user-interface events.
enum PageEvent : int {
    EV_NULL = 0,
    EV_LINK_CHECK = 1,
    EV_CONNECTED = 2,
    EV_DISCONNECTED = 3,
    EV_LOCK_REPLY = 17,
    EV_LOGO_PAGE_ACK = 18,
    EV_EFFECT_DATA = 65,
    EV_STATUS_DATA = 160,
    EV_SETUP_DATA = 211,
    EV_IR_TABLE_WRITTEN = 212,
    EV_IR_TABLE_DATA = 213,
    EV_RS232_TABLE_WRITTEN = 214,
    EV_RS232_TABLE_DATA = 215,
    EV_BLOCK64_DATA = 219,
    EV_PAGE_WRITTEN = 240,
    EV_PAGE_DATA = 241,
    EV_NAME_DATA = 246,
    EV_RECALL_VOLUME_DATA = 248,

    EV_LINK_CHANGED = 448,
    EV_VOLUMES_CHANGED = 449,
    EV_SETUP_APPLIED = 450,
    EV_AUX_DIALOG_CLOSED = 451,
    EV_CHANNEL_SELECTED = 452,
    EV_PROGRAM_LOADED = 453,
    EV_SETTING_CHANGED = 454,
    EV_PROGRAM_RECEIVED = 455,
    EV_SHOW_SYSTEM_SETUP = 456,
    EV_BAND_CHANGED = 457,
    EV_HPF_FREQ_CHANGED = 458,
    EV_HPF_SLOPE_CHANGED = 459,
    EV_LPF_FREQ_CHANGED = 460,
    EV_LPF_SLOPE_CHANGED = 461,
    EV_SET_PAGE_TYPE = 462,
    EV_SHOW_PAGE = 463,
    EV_CURVES_CHANGED = 464,
    EV_SHOW_SURROUND = 465,
    EV_HIDE_SURROUND = 466,
    EV_STARTED = 467,
    EV_SUB_CENTER_CHANGED = 468,
    EV_GRAPH_LPF_MOVED = 469,
    EV_GRAPH_HPF_MOVED = 470,
    EV_SUB_MODE_CHANGED = 471,
    EV_SPARE_472 = 472,
    EV_LANGUAGE_CHANGED = 473,
};

// Arguments of EV_DISCONNECTED when the USB link was lost rather than closed.
constexpr int LINK_LOST_ARG = 50;

// Second argument of the events that end a write the device must acknowledge (a boot
// logo page, a code table, a program page): a page must be able to tell a write the device
// took from one it never answered, or answered with a broken frame, or that never left the
// editor.
enum WriteOutcome : int {
    WRITE_ACKNOWLEDGED = 0,
    WRITE_NOT_ACKNOWLEDGED = 1,
};

/*
 * Defines the one shared program image, zero-filled before any page fills it.
 */
#include "device/ProgramImage.h"

ProgramImage programImage{};

// SPDX-License-Identifier: MIT
// i_pad.h: the platform edge for gamepads: the library's joysticks found, read by kernel number, watched for going away.
#pragma once

#include "platform/i_input.h"

// Has the library find its joysticks (through /dev/input/jsN, or the
// [joystick] joystick_device_N it reads from its configuration), so it
// comes after config.ini is the library's.  Says nothing: no pad is no fault.
void i_find_pads();

// The pads for a tick at now_ms, as i_read_devices reads them: the library
// polled at most once a millisecond, a pad gone let go, a new one taken up.
void i_read_pads(pad_report pads[pad_slots], long long now_ms);

// The pads polled afresh, as i_peek_devices reads them.
void i_peek_pads(pad_report pads[pad_slots]);

// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/MeasuringDevice.h"

MeasuringDevice::MeasuringDevice(std::unique_ptr<PrintDevice> metricsFrom)
    : MetricsFrom(std::move(metricsFrom)) {}

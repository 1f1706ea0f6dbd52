#pragma once
// The simulated sensor over TCP on a free port below 10000, which the connection dialog's
// four-digit port entry takes. Test programs run in parallel processes, so ports are drawn at
// random until one can be listened on.
#include "SimulatedSensor.h"

#include <QString>
#include <memory>

// Started, or nullptr with the last reason in `error`; `options.tcp` and `tcpPort` are set here.
std::unique_ptr<sim::SimulatedSensor> startSimOnShortPort(sim::SimOptions options,
                                                          QString* error = nullptr);

#pragma once

#include "core/MainDm.h"
#include "core/VellumError.h"

#include <optional>

namespace Bank {

// Runs a typed read. A row the field readers cannot take is reported the way a
// failed query is (once, by the data module) and gives no value, so that every
// read of core/bank fails in one way: no value, the learner already told.
template <typename Read>
auto ReportedRead(TdmMain &dm, Read &&read) -> decltype(read())
{
    try {
        return read();
    } catch (const VellumError &error) {
        dm.ReportReadFailure(error);
        return std::nullopt;
    }
}

} // namespace Bank

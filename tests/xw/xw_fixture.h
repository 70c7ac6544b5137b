// A decoder logged in to its simulators, for the video-wall tests.
#pragma once

#include <string>

#include "session/device_fixture.h"

namespace xw_test {

inline constexpr session_test::Identity kDecoder = {TAVRIN_DEVICE_DECODER, 1, 0};

class DecoderTest : public session_test::SimulatedDevice {
protected:
    void SetUp() override { start(sim::DeviceKind::Decoder, kDecoder); }

    /** True when a failure line begins with `strStart`. */
    bool logged(const std::string& strStart) const
    {
        for (const std::string& strLine : m_oLog.all())
            if (strLine.compare(0, strStart.size(), strStart) == 0)
                return true;
        return false;
    }
};

} // namespace xw_test

// A simulated recorder with search and replay services and the manager logged in to it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "onvif/onvifmanage.h"
#include "onvif/search_pace.h"
#include "simulator/onvif_device.h"

// 2026-12-01 00:00:00 UTC.
inline constexpr long long kDay = 1796083200;

inline sim::Recording recording(const std::string& token, long long begin, long long end,
                                std::vector<std::string> types = {"Normal"})
{
    return sim::Recording{token, "VideoSource_1", begin, end, std::move(types)};
}

/** A literal reply of `content` in an envelope, recorded under `label`. */
inline sim::SoapReply literal(const std::string& content, const std::string& label = "")
{
    sim::SoapReply reply;
    reply.body = sim::envelope(content);
    reply.label = label;
    return reply;
}

struct Recorder {
    explicit Recorder(std::vector<sim::Recording> recordings, std::size_t resultsPerPass = 0)
        : device(config(std::move(recordings), resultsPerPass))
    {
        EXPECT_TRUE(device.running());
        EXPECT_EQ(onvif.login(device.address(), 0, device.port(), device.config().user, device.config().password), 0);
        device.clearRequests();
    }

    static sim::OnvifConfig config(std::vector<sim::Recording> recordings, std::size_t resultsPerPass)
    {
        sim::OnvifConfig config(sim::DeviceKind::Recorder);
        config.search = true;
        config.model.recordings = std::move(recordings);
        config.model.resultsPerPass = resultsPerPass;
        return config;
    }

    /** The requests of one operation, in order. */
    std::vector<sim::SoapRequest> requestsOf(const std::string& operation) const
    {
        std::vector<sim::SoapRequest> out;
        for (const sim::SoapRequest& request : device.requests()) {
            if (request.operation == operation)
                out.push_back(request);
        }
        return out;
    }

    sim::OnvifDevice device;
    ns_OstrelDEV::COnvif onvif;
};

/** Shortens how long a search may go without a result, for one test. */
struct ShortSearchLimits {
    ShortSearchLimits()
    {
        ns_OstrelDEV::CSearchPace::SetLimits(std::chrono::milliseconds(300), std::chrono::milliseconds(3000));
    }
    ~ShortSearchLimits() { ns_OstrelDEV::CSearchPace::ResetLimits(); }
};

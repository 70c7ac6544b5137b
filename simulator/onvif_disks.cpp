// The disks that the simulated device's plus service reports: a recorder's two hard disks, a camera's memory card.
#include <string>

#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"

namespace sim {

namespace {

struct Disk {
    int slot;
    int totalMB;
    int usedMB;
    const char* manufacturer;
};

// Builds one DisksInfo element. Capacities go out as plain megabyte integers; only the
// manufacturer is text, so only it needs escaping.
std::string disk(int cabinet, const Disk& d)
{
    return "<tpl:DisksInfo><tplt:DiskCabinetIndex>" + std::to_string(cabinet) +
           "</tplt:DiskCabinetIndex><tplt:SlotIndex>" + std::to_string(d.slot) +
           "</tplt:SlotIndex><tplt:TotalCapacity>" + std::to_string(d.totalMB) +
           "</tplt:TotalCapacity><tplt:UsedCapacity>" + std::to_string(d.usedMB) +
           "</tplt:UsedCapacity><tplt:Status>Run</tplt:Status><tplt:Manufacturer>" + xmlEscape(d.manufacturer) +
           "</tplt:Manufacturer></tpl:DisksInfo>";
}

// The number of video sources picks the table: two or more give both recorder disks, exactly one
// gives the memory card, and none gives a GetDisksInfoResponse without entries rather than a
// fault.
SoapReply getDisksInfo(Exchange& x)
{
    // Slot 2 is an empty disk that still reports Run, so a client meets a used capacity of 0 next
    // to a partly filled disk.
    static const Disk kRecorder[] = {{1, 3815447, 1207959, "SimDisk"}, {2, 3815447, 0, "SimDisk"}};
    static const Disk kCamera[] = {{1, 61035, 20480, "SimCard"}};
    std::string content = "<tpl:GetDisksInfoResponse>";
    if (x.model.videoSources.size() > 1)
        for (const Disk& d : kRecorder)
            content += disk(1, d);
    else if (!x.model.videoSources.empty())
        for (const Disk& d : kCamera)
            content += disk(1, d);
    SoapReply reply;
    reply.body = plusEnvelope(content + "</tpl:GetDisksInfoResponse>");
    return reply;
}

} // namespace

// Service, namespace and name must match together; otherwise the null pointer says that this table
// does not hold the operation.
Operation findDiskOperation(Service service, std::string_view nsName, std::string_view name)
{
    return service == Service::Plus && nsName == ns::kPlus && name == "GetDisksInfo" ? getDisksInfo : nullptr;
}

} // namespace sim

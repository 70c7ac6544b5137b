// The namespace tables: the prefixes that a service's requests declare and the namespaces that they stand for.
//
// No table may bind the ONVIF error namespace: gSOAP then hands a fault subcode over in the form
// "namespace":LocalName, which is what CSoapFunc::ConvertSoapError compares.
#pragma once

#include <stdsoap2.h>

#include <array>
#include <cstddef>

namespace ns_soap_detail {

/** The prefixes that the tables of the ONVIF service clients share, in table order. */
inline constexpr Namespace kCommonNamespaces[] = {
    {"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope", "http://schemas.xmlsoap.org/soap/envelope/", nullptr},
    {"SOAP-ENC", "http://www.w3.org/2003/05/soap-encoding", "http://schemas.xmlsoap.org/soap/encoding/", nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
    {"wsa", "http://schemas.xmlsoap.org/ws/2004/08/addressing", nullptr, nullptr},
    {"wsdd", "http://schemas.xmlsoap.org/ws/2005/04/discovery", nullptr, nullptr},
    {"chan", "http://schemas.microsoft.com/ws/2005/02/duplex", nullptr, nullptr},
    {"wsa5", "http://www.w3.org/2005/08/addressing", nullptr, nullptr},
    {"OLD-SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", nullptr, nullptr},
    {"c14n", "http://www.w3.org/2001/10/xml-exc-c14n#", nullptr, nullptr},
    {"wsu", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd", nullptr, nullptr},
    {"xenc", "http://www.w3.org/2001/04/xmlenc#", nullptr, nullptr},
    {"wsc", "http://schemas.xmlsoap.org/ws/2005/02/sc", nullptr, nullptr},
    {"ds", "http://www.w3.org/2000/09/xmldsig#", nullptr, nullptr},
    {"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd", nullptr, nullptr},
    {"xmime", "http://www.w3.org/2005/05/xmlmime", nullptr, nullptr},
    {"xop", "http://www.w3.org/2004/08/xop/include", nullptr, nullptr},
    {"tt", "http://www.onvif.org/ver10/schema", nullptr, nullptr},
    {"wsrfbf", "http://docs.oasis-open.org/wsrf/bf-2", nullptr, nullptr},
    {"wstop", "http://docs.oasis-open.org/wsn/t-1", nullptr, nullptr},
    {"wsrfr", "http://docs.oasis-open.org/wsrf/r-2", nullptr, nullptr},
};

inline constexpr std::size_t kCommonCount = sizeof kCommonNamespaces / sizeof kCommonNamespaces[0];

/** The shared prefixes, then the service's own, then the terminating row that gSOAP looks for. */
template <std::size_t N>
constexpr std::array<Namespace, kCommonCount + N + 1> withCommon(const Namespace (&own)[N])
{
    std::array<Namespace, kCommonCount + N + 1> table{};
    for (std::size_t i = 0; i < kCommonCount; ++i)
        table[i] = kCommonNamespaces[i];
    for (std::size_t i = 0; i < N; ++i)
        table[kCommonCount + i] = own[i];
    return table;
}

inline constexpr Namespace kDeviceOwn[] = {
    {"tds", "http://www.onvif.org/ver10/device/wsdl", nullptr, nullptr},
    {"tse", "http://www.onvif.org/ver10/search/wsdl", nullptr, nullptr},
};

inline constexpr Namespace kPTZOwn[] = {
    {"tptz", "http://www.onvif.org/ver20/ptz/wsdl", nullptr, nullptr},
};

inline constexpr Namespace kDiscovery[] = {
    kCommonNamespaces[0],
    kCommonNamespaces[1],
    kCommonNamespaces[2],
    kCommonNamespaces[3],
    {"wsa", "http://schemas.xmlsoap.org/ws/2004/08/addressing", nullptr, nullptr},
    {"wsdd", "http://schemas.xmlsoap.org/ws/2005/04/discovery", nullptr, nullptr},
    {"wsa5", "http://www.w3.org/2005/08/addressing", nullptr, nullptr},
    {"OLD-SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", nullptr, nullptr},
    {"tdn", "http://www.onvif.org/ver10/network/wsdl", nullptr, nullptr},
    // The Probe asks for "dn:NetworkVideoTransmitter", so that prefix must be declared as well.
    {"dn", "http://www.onvif.org/ver10/network/wsdl", nullptr, nullptr},
    {"wsnt", "http://docs.oasis-open.org/wsn/b-2", nullptr, nullptr},
    {"xop", "http://www.w3.org/2004/08/xop/include", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

inline constexpr Namespace kTavrinPlus[] = {
    kCommonNamespaces[0],
    kCommonNamespaces[1],
    kCommonNamespaces[2],
    kCommonNamespaces[3],
    {"wsa", "http://schemas.xmlsoap.org/ws/2004/08/addressing", nullptr, nullptr},
    {"chan", "http://schemas.microsoft.com/ws/2005/02/duplex", nullptr, nullptr},
    {"wsa5", "http://www.w3.org/2005/08/addressing", "http://schemas.xmlsoap.org/ws/2004/08/addressing", nullptr},
    {"OLD-SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", nullptr, nullptr},
    {"c14n", "http://www.w3.org/2001/10/xml-exc-c14n#", nullptr, nullptr},
    {"wsu", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd", nullptr, nullptr},
    {"xenc", "http://www.w3.org/2001/04/xmlenc#", nullptr, nullptr},
    {"wsc", "http://schemas.xmlsoap.org/ws/2005/02/sc", nullptr, nullptr},
    {"ds", "http://www.w3.org/2000/09/xmldsig#", nullptr, nullptr},
    {"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd",
     "http://docs.oasis-open.org/wss/oasis-wss-wssecurity-secext-1.1.xsd", nullptr},
    {"tplt", "http://www.onvif.org/ver10/plus/schema", nullptr, nullptr},
    {"xmime", "http://www.w3.org/2005/05/xmlmime", nullptr, nullptr},
    {"xop", "http://www.w3.org/2004/08/xop/include", nullptr, nullptr},
    {"tt", "http://www.onvif.org/ver10/schema", nullptr, nullptr},
    {"wsrfbf", "http://docs.oasis-open.org/wsrf/bf-2", nullptr, nullptr},
    {"wsnt", "http://docs.oasis-open.org/wsn/b-2", nullptr, nullptr},
    {"wstop", "http://docs.oasis-open.org/wsn/t-1", nullptr, nullptr},
    {"tpl", "http://www.onvif.org/ver10/plus/wsdl", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// The event service binds neither tt nor the topic prefixes, so that no request of it declares them.
inline constexpr Namespace kEvents[] = {
    kCommonNamespaces[0],
    kCommonNamespaces[1],
    kCommonNamespaces[2],
    kCommonNamespaces[3],
    {"chan", "http://schemas.microsoft.com/ws/2005/02/duplex", nullptr, nullptr},
    {"wsa5", "http://www.w3.org/2005/08/addressing", "http://schemas.xmlsoap.org/ws/2004/08/addressing", nullptr},
    {"OLD-SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", nullptr, nullptr},
    {"c14n", "http://www.w3.org/2001/10/xml-exc-c14n#", nullptr, nullptr},
    {"wsu", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd", nullptr, nullptr},
    {"xenc", "http://www.w3.org/2001/04/xmlenc#", nullptr, nullptr},
    {"wsc", "http://schemas.xmlsoap.org/ws/2005/02/sc", nullptr, nullptr},
    {"ds", "http://www.w3.org/2000/09/xmldsig#", nullptr, nullptr},
    {"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd", nullptr, nullptr},
    {"wsrfbf", "http://docs.oasis-open.org/wsrf/bf-2", nullptr, nullptr},
    {"wstop", "http://docs.oasis-open.org/wsn/t-1", nullptr, nullptr},
    {"wsrfr", "http://docs.oasis-open.org/wsrf/r-2", nullptr, nullptr},
    {"tev", "http://www.onvif.org/ver10/events/wsdl", nullptr, nullptr},
    {"wsnt", "http://docs.oasis-open.org/wsn/b-2", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

inline constexpr Namespace kMediaOwn[] = {
    {"trt", "http://www.onvif.org/ver10/media/wsdl", nullptr, nullptr},
};

inline constexpr Namespace kDeviceIOOwn[] = {
    {"tmd", "http://www.onvif.org/ver10/deviceIO/wsdl", nullptr, nullptr},
    {"tds", "http://www.onvif.org/ver10/device/wsdl", nullptr, nullptr},
};

inline constexpr Namespace kSearchOwn[] = {
    {"tse", "http://www.onvif.org/ver10/search/wsdl", nullptr, nullptr},
};

inline constexpr Namespace kReplayOwn[] = {
    {"trp", "http://www.onvif.org/ver10/replay/wsdl", nullptr, nullptr},
};

} // namespace ns_soap_detail

/** The device-management service. */
inline constexpr auto deviceNameSpaces = ns_soap_detail::withCommon(ns_soap_detail::kDeviceOwn);

/** The PTZ service. */
inline constexpr auto ptzNameSpaces = ns_soap_detail::withCommon(ns_soap_detail::kPTZOwn);

/** The unicast WS-Discovery probe. */
inline constexpr const Namespace* gastDiscoveryNamespaces = ns_soap_detail::kDiscovery;

/** The plus service. */
inline constexpr const Namespace* tavrinPlusNamespaces = ns_soap_detail::kTavrinPlus;

/** The media service. */
inline constexpr auto mediaNameSpaces = ns_soap_detail::withCommon(ns_soap_detail::kMediaOwn);

/** The device-I/O service. */
inline constexpr auto deviceIONameSpaces = ns_soap_detail::withCommon(ns_soap_detail::kDeviceIOOwn);

/** The recording search service. */
inline constexpr auto searchNameSpaces = ns_soap_detail::withCommon(ns_soap_detail::kSearchOwn);

/** The replay service. */
inline constexpr auto replayNameSpaces = ns_soap_detail::withCommon(ns_soap_detail::kReplayOwn);

namespace ns_soap_detail {

inline constexpr Namespace kAnalysisOwn[] = {
    {"tan", "http://www.onvif.org/ver20/analytics/wsdl", nullptr, nullptr},
    {"tad", "http://www.onvif.org/ver10/analyticsdevice/wsdl", nullptr, nullptr},
};

} // namespace ns_soap_detail

/** The analytics service. */
inline constexpr auto analysisNameSpaces = ns_soap_detail::withCommon(ns_soap_detail::kAnalysisOwn);

/** The event service, and the event server that reads what devices send. */
inline constexpr const Namespace* eventNameSpaces = ns_soap_detail::kEvents;

namespace ns_soap_detail {

inline constexpr Namespace kImagingOwn[] = {
    {"timg", "http://www.onvif.org/ver20/imaging/wsdl", nullptr, nullptr},
};

} // namespace ns_soap_detail

/** The imaging service. */
inline constexpr auto imageNameSpaces = ns_soap_detail::withCommon(ns_soap_detail::kImagingOwn);

namespace ns_soap_detail {

inline constexpr Namespace kDisplayOwn[] = {
    {"tls", "http://www.onvif.org/ver10/display/wsdl", nullptr, nullptr},
};

inline constexpr Namespace kReceiverOwn[] = {
    {"trv", "http://www.onvif.org/ver10/receiver/wsdl", nullptr, nullptr},
};

} // namespace ns_soap_detail

/** The display service of a decoder. */
inline constexpr auto displayNameSpaces = ns_soap_detail::withCommon(ns_soap_detail::kDisplayOwn);

/** The receiver service of a decoder. */
inline constexpr auto receiverNameSpaces = ns_soap_detail::withCommon(ns_soap_detail::kReceiverOwn);

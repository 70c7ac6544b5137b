// The serializer of xsd__float: a float that is written exactly as gSOAP writes a float, and read as one too, except
// that a value which is no number (text, or nothing at all) reads as NaN instead of failing the whole reply. The
// code that takes the value treats NaN as a value the device did not give.

#include <limits>

#include "gsoap/soapH.h"

SOAP_FMAC3 void SOAP_FMAC4 soap_default_xsd__float(struct soap* /*soap*/, float* a)
{
    *a = 0.0F;
}

SOAP_FMAC3 const char* SOAP_FMAC4 soap_xsd__float2s(struct soap* soap, float a)
{
    return soap_float2s(soap, a);
}

SOAP_FMAC3 int SOAP_FMAC4 soap_s2xsd__float(struct soap* soap, const char* s, float* a)
{
    if (!s)
        return soap->error; // an absent attribute keeps its default, as for a float
    if (soap_s2float(soap, s, a) != SOAP_OK && (soap->error == SOAP_TYPE || soap->error == SOAP_EMPTY)) {
        soap->error = SOAP_OK;
        *a = std::numeric_limits<float>::quiet_NaN();
    }
    return soap->error;
}

SOAP_FMAC3 int SOAP_FMAC4 soap_out_xsd__float(struct soap* soap, const char* tag, int id, const float* a,
                                              const char* type)
{
    return soap_outfloat(soap, tag, id, a, type, SOAP_TYPE_xsd__float);
}

SOAP_FMAC3 float* SOAP_FMAC4 soap_in_xsd__float(struct soap* soap, const char* tag, float* a, const char* type)
{
    if (soap_element_begin_in(soap, tag, 0, nullptr))
        return nullptr;
    (void)type; // an xsi:type that the device adds changes nothing about the value
    a = static_cast<float*>(
        soap_id_enter(soap, soap->id, a, SOAP_TYPE_xsd__float, sizeof(float), nullptr, nullptr, nullptr, nullptr));
    if (!a || soap_s2xsd__float(soap, soap_value(soap), a))
        return nullptr;
    if (soap->body && soap_element_end_in(soap, tag))
        return nullptr;
    return a;
}

// A device's configuration backup as it comes: a SOAP reply with the file as an MTOM attachment.
#pragma once

#include <string>

#include "simulator/onvif_device.h"

namespace robustness_test {

/** A GetSystemBackup reply with one MTOM attachment. */
inline sim::SoapReply backupReply(const std::string& strAttachment)
{
    const std::string strBoundary = "sim-boundary-full";
    const std::string strBody = "<tds:GetSystemBackupResponse><tds:BackupFiles><tt:Name>cfg.bin</tt:Name><tt:Data>"
                                "<xop:Include xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:part0\"/>"
                                "</tt:Data></tds:BackupFiles></tds:GetSystemBackupResponse>";
    sim::SoapReply stReply;
    stReply.body = "--" + strBoundary +
                   "\r\nContent-Type: application/xop+xml; charset=UTF-8; type=\"application/soap+xml\"\r\n"
                   "Content-Transfer-Encoding: binary\r\nContent-ID: <root>\r\n\r\n" +
                   sim::envelope(strBody) + "\r\n--" + strBoundary +
                   "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n"
                   "Content-ID: <part0>\r\n\r\n" +
                   strAttachment + "\r\n--" + strBoundary + "--\r\n";
    stReply.contentType = "multipart/related; type=\"application/xop+xml\"; start=\"<root>\"; "
                          "start-info=\"application/soap+xml\"; boundary=\"" +
                          strBoundary + "\"";
    stReply.label = "MtomAttachments";
    return stReply;
}

} // namespace robustness_test

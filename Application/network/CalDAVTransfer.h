// Private to the CalDAV thread's .cpp files (CalDAVThread, CalDAVDiscovery,
// CalDAVDownload): owning libcurl handles and the small helpers every CalDAV
// transfer shares. Not to be included by any header.
#pragma once

#include "network/CurlTransfer.h"

namespace caldav_transfer
{
using namespace curl_transfer;

const char c_UserAgent[] = "Plumetra-CalDAVPlugin/1.0";
const char c_HrefProperty[] = "X-PLUMETRA-CALDAV-HREF";
const char c_EtagProperty[] = "X-PLUMETRA-CALDAV-ETAG";
}  // namespace caldav_transfer

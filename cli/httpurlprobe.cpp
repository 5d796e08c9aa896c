#include "cli/httpurlprobe.h"

#include <curl/curl.h>
#include <memory>

namespace lumarind::cli {

namespace {

/// Servers that refuse HEAD answer these; they are there all the same.
bool refusesHead(long status)
{
    return status == 405 || status == 501;
}

bool isWebAddress(const Text &url)
{
    const TextView scheme = TextView(url).substr(0, url.find(u"://"));
    return equalsIgnoringAsciiCase(scheme, u"http") || equalsIgnoringAsciiCase(scheme, u"https");
}

} // namespace

HttpUrlProbe::HttpUrlProbe(long timeoutMs) : m_timeoutMs(timeoutMs)
{
    // Before any thread asks: the global set-up is not safe to run concurrently.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpUrlProbe::~HttpUrlProbe()
{
    curl_global_cleanup();
}

std::optional<Text> HttpUrlProbe::problem(const Text &url)
{
    if (!isWebAddress(url))
        return std::nullopt;
    std::unique_ptr<CURL, void (*)(CURL *)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle)
        return asciiText("cannot start a request");
    CURL *curl = handle.get();
    const std::string address = toUtf8(url);
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // A redirection may not lead to another protocol (file, ftp...).
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, m_timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_timeoutMs);
    // Signals cannot time out a request on a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "lumarind-links-check");
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OPERATION_TIMEDOUT)
        return asciiText("timed out");
    if (code != CURLE_OK)
        return asciiText(curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400 && !refusesHead(status))
        return asciiText("HTTP " + std::to_string(status));
    return std::nullopt;
}

} // namespace lumarind::cli

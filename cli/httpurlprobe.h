#pragma once

#include "core/tree/linkhealth.h"

namespace lumarind::cli {

/// Asks web servers with an HTTP HEAD request whether a URL answers. Only http and https
/// addresses are asked (and followed through redirections); others count as answered, so
/// that a link never makes the program read a local file or talk another protocol.
class HttpUrlProbe final : public UrlProbe {
public:
    /// timeoutMs bounds each request as a whole.
    explicit HttpUrlProbe(long timeoutMs = 5000);
    ~HttpUrlProbe() override;
    HttpUrlProbe(const HttpUrlProbe &) = delete;
    HttpUrlProbe &operator=(const HttpUrlProbe &) = delete;

    std::optional<Text> problem(const Text &url) override;

private:
    long m_timeoutMs;
};

} // namespace lumarind::cli

/*
 * Feeds LinkAddress::checked a table of addresses and compares each result with the encoded
 * address expected, or with an empty string where the address must be refused.
 */
#include "pages/LinkAddress.h"

#include <gtest/gtest.h>

TEST(LinkAddressTest, OnlyWebMailAndPhoneAddressesPassEncoded)
{
    // Accepted addresses come back trimmed, with scheme and host in lower case but the path's case
    // kept. A missing scheme, host or recipient means refusal.
    const struct
    {
        const char *address;
        const char *checked; // empty: refused
    } cases[] = {
        {"https://example.com/a b?q=\"x\"", "https://example.com/a%20b?q=%22x%22"},
        {"  http://example.com/  ", "http://example.com/"},
        {"HTTPS://Example.com/Doc", "https://example.com/Doc"},
        {"ftp://files.example.com/x.zip", "ftp://files.example.com/x.zip"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"tel:+15551234", "tel:+15551234"},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"data:text/html,<script>alert(1)</script>", ""},
        {"file:///etc/passwd", ""},
        {"http:///nohost", ""},
        {"www.example.com", ""},
        {"chapter2.html", ""},
        {"mailto:", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinkAddress::checked(QString::fromUtf8(c.address)), QString::fromUtf8(c.checked)) << c.address;
}

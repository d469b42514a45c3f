/*
 * Runs RequestHeadCheck::refusal over two tables of request heads, one that has to pass and one
 * that has to be refused. A result of 0 lets the head through; otherwise it is the HTTP status to
 * answer with, 413 for a body over the limit and 400 for the other cases here. The heads come from
 * one helper that fills in a valid version and Host.
 */
#include "server/RequestHeadCheck.h"

#include <gtest/gtest.h>

namespace {
HTTPRequestHead head(const QByteArray &method, const QByteArray &target,
                     const QList<QPair<QByteArray, QByteArray>> &fields = {})
{
    HTTPRequestHead request;
    request.method = method;
    request.target = target;
    request.version = "HTTP/1.1";
    request.fields = {{"Host", "127.0.0.1:8000"}};
    // Appended after Host, so a case's own field is the last one in the list.
    request.fields += fields;
    return request;
}
} // namespace

TEST(RequestHeadCheckTest, HeadsReadOneWayOnlyPass)
{
    // Content-Length may be repeated if the values agree, whatever the case of its name, and a
    // body of exactly maxBodyBytes is still allowed.
    const HTTPRequestHead fine[] = {
        head("GET", "/a.html?x=1"),
        head("HEAD", "http://127.0.0.1:8000/a%20b"),
        head("PROPFIND", "*"),
        head("POST", "/form", {{"Content-Length", "5"}}),
        head("POST", "/form", {{"Content-Length", "5"}, {"content-length", "5"}}),
        head("PUT", "/upload", {{"Content-Length", QByteArray::number(RequestHeadCheck::maxBodyBytes)}}),
        head("GET", "/", {{"X-Odd~Name!", "any value at all"}}),
    };
    for (const HTTPRequestHead &request : fine)
        EXPECT_EQ(RequestHeadCheck::refusal(request), 0) << request.method.constData() << ' ' << request.target.constData();
}

TEST(RequestHeadCheckTest, RefusedHeads)
{
    struct Case
    {
        HTTPRequestHead request;
        int status;
    };
    // A length too large for 64 bits is a malformed number, so 400 and not 413. Transfer-Encoding
    // is refused even as "identity" beside a valid length.
    const Case cases[] = {
        {head("G(T", "/"), 400},
        {head("", "/"), 400},
        {head("GET", ""), 400},
        {head("GET", "/a b"), 400},
        {head("GET", "/a\tb"), 400},
        {head("GET", QByteArray("/a\x7f", 3)), 400},
        {head("GET", "/", {{"Host ", "h"}}), 400},
        {head("GET", "/", {{"X:Y", "h"}}), 400},
        {head("POST", "/", {{"Content-Length", "3"}, {"Content-Length", "4"}}), 400},
        {head("POST", "/", {{"Content-Length", "12abc"}}), 400},
        {head("POST", "/", {{"Content-Length", "-1"}}), 400},
        {head("POST", "/", {{"Content-Length", ""}}), 400},
        {head("POST", "/", {{"Content-Length", "99999999999999999999"}}), 400},
        {head("POST", "/", {{"Transfer-Encoding", "chunked"}}), 400},
        {head("POST", "/", {{"Transfer-Encoding", "identity"}, {"Content-Length", "2"}}), 400},
        {head("POST", "/", {{"Content-Length", QByteArray::number(RequestHeadCheck::maxBodyBytes + 1)}}), 413},
    };
    for (const Case &c : cases) {
        // fields.last() has an element in each case, because head() puts Host in first.
        EXPECT_EQ(RequestHeadCheck::refusal(c.request), c.status)
            << c.request.method.constData() << ' ' << c.request.target.constData() << ' '
            << c.request.fields.last().first.constData() << ": " << c.request.fields.last().second.constData();
    }
}

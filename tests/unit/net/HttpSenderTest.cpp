// The game-settings server's envelopes, server time and web time against a loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "Platform/HttpSender.h"
#include "Storage/JsonText.h"
#include "support/ServerFixture.h"

namespace {
// Checks how HttpSender turns server answers into callback arguments: the data member, a text, a
// server time or a web time. A test sets the reply for a path, sends through the singleton and
// pumps the HTTP client until the callback has run. Answer holds what one envelope callback
// received. Failures also arrive through the callback, as a null pointer, a code in front of the
// text, or 0 for a time.
struct Answer {
    bool called = false;
    bool hasData = false;
    std::string data;  // compact JSON of the data member
    std::string text;
};

class HttpSenderTest : public ServerFixture {
  protected:
    // Sends one request and pumps until it is answered, so the returned Answer is complete. The
    // callback writes to the local a by reference, which is why the pump has to finish before the
    // return.
    Answer request(const std::string& path, const std::string& body, int timeout = 3) {
        Answer a;
        HttpSender::getInstance()->sendServerRequest(
            path, body,
            [&a](const rapidjson::Value* data, const std::string& text) {
                a.called = true;
                a.hasData = data != nullptr;
                // Turned into text inside the callback, so nothing that belongs to the parsed
                // document is kept.
                if (data) a.data = jsonToCompactText(*data);
                a.text = text;
            },
            timeout);
        EXPECT_FALSE(a.called) << "an answer inside the call that sent the request";
        // Well above the default time-out of 3 s, so a slow server shows up as a failed answer and
        // not as a pump that gave up.
        EXPECT_TRUE(e2d::test::pumpHttpUntilIdle(8000));
        EXPECT_TRUE(a.called);
        return a;
    }
};

std::string deepJson(int depth) {
    // A depth of 3 gives [[[]]]: valid JSON whose only difficulty is its nesting.
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}
}  // namespace

TEST_F(HttpSenderTest, EnvelopesOfEveryKindOfAnswer) {
    const std::string big(5 * 1024 * 1024, ' ');
    // The length is given because the text starts with a zero byte; without it the string would be
    // empty.
    const std::string binary("\x00\xff\xfe{\x01", 5);
    // With resultCode 1 and a data member, the text is the body as it came. Otherwise a code and a
    // bar come first: the resultCode if it is a number, -777 if the body has no usable envelope,
    // and "0|no response" for a 404 or an empty body. A 500 that carries an envelope is still
    // read, which gives -3.
    struct Case {
        std::string name;
        Server::Reply reply;
        bool hasData;
        std::string data;
        std::string text;
    } cases[] = {
        {"ok",
         {200, R"({"resultCode":1,"data":{"a":[1,2]}})"},
         true,
         R"({"a":[1,2]})",
         R"({"resultCode":1,"data":{"a":[1,2]}})"},
        {"zero", {200, R"({"resultCode":0})"}, false, "", R"(0|{"resultCode":0})"},
        {"nodata", {200, R"({"resultCode":1})"}, false, "", R"(1|{"resultCode":1})"},
        {"textcode",
         {200, R"({"resultCode":"1","data":2})"},
         false,
         "",
         R"(-777|{"resultCode":"1","data":2})"},
        {"notjson", {200, "hello"}, false, "", "-777|hello"},
        {"array", {200, "[1]"}, false, "", "-777|[1]"},
        {"deep", {200, deepJson(300)}, false, "", "-777|" + deepJson(300)},
        {"binary", {200, binary}, false, "", "-777|" + binary},
        {"missing", {404, R"({"resultCode":1,"data":1})"}, false, "", "0|no response"},
        {"empty", {200, ""}, false, "", "0|no response"},
        {"servererror", {500, R"({"resultCode":-3})"}, false, "", R"(-3|{"resultCode":-3})"},
    };
    for (auto& c : cases) {
        answer(c.name + ".json", c.reply);
        Answer a = request(c.name + ".json", "gameId=g7&table=5");
        EXPECT_EQ(a.hasData, c.hasData) << c.name;
        EXPECT_EQ(a.data, c.data) << c.name;
        EXPECT_EQ(a.text, c.text) << c.name;
    }
    auto requests = server.requests();
    // One request for each case: a failed answer is not tried again.
    ASSERT_EQ(requests.size(), std::size(cases));
    EXPECT_EQ(requests[0].method, "POST");
    // The sender puts the server's base path in front of the file name and posts the body
    // unchanged.
    EXPECT_EQ(requests[0].path, "/Game_server_zemto/ok.json");
    EXPECT_EQ(requests[0].body, "gameId=g7&table=5");

    // Failures: a body over the client's cap, and a server that is gone.
    answer("big.json", {200, big});
    Answer tooBig = request("big.json", "");
    EXPECT_FALSE(tooBig.hasData);
    // rfind with position 0 tests for a prefix. The 200 is the HTTP status, which arrived before
    // the body was refused. The message shows 80 characters at most.
    EXPECT_EQ(tooBig.text.rfind("200|answer longer than", 0), 0u) << tooBig.text.substr(0, 80);
    std::string gone;
    {
        // Closed again at the end of the block, so the address is valid but nothing listens there.
        Server closed;
        gone = closed.url("/");
    }
    HttpSender::getInstance()->setServerURL(gone);
    Answer down = request("x.json", "");
    EXPECT_FALSE(down.hasData);
    EXPECT_EQ(down.text.rfind("0|", 0), 0u) << down.text;
    // More than the two characters of the prefix, so a reason follows the bar.
    EXPECT_GT(down.text.size(), 2u);
}

TEST_F(HttpSenderTest, ASlowServerTimesOutWithoutHoldingTheMainThread) {
    Server::Reply slow{200, R"({"resultCode":1,"data":1})"};
    slow.delayMs = 2500;
    answer("slow.json", slow);
    auto start = std::chrono::steady_clock::now();
    // Empty until the callback runs, so an empty text would still count as an answer.
    std::optional<std::string> text;
    HttpSender::getInstance()->sendServerRequest(
        "slow.json", "", [&text](const rapidjson::Value*, const std::string& t) { text = t; }, 1);
    // Sending must return at once, though the server takes 2.5 s to answer.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.1);
    // The single time-out argument sets both the connect and the read limit.
    EXPECT_EQ(HttpSender::getInstance()->getTimeoutForConnect(), 1);
    EXPECT_EQ(HttpSender::getInstance()->getTimeoutForRead(), 1);
    ASSERT_TRUE(e2d::test::pumpHttpUntil([&] { return text.has_value(); }));
    // Below the server's delay of 2.5 s, so it was the time-out that ended the wait.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    EXPECT_EQ(text->rfind("0|", 0), 0u) << *text;
}

TEST_F(HttpSenderTest, GameSettingAndServerTimeAnswers) {
    // The value is passed on when resultCode is 1 and custom is a string; a number or another code
    // gives a null pointer with the body as text. A 404 gives a bare "0" here, without the bar and
    // reason that sendServerRequest adds.
    struct Case {
        Server::Reply reply;
        std::optional<std::string> custom;
        std::string text;
    } settings[] = {
        {{200, R"({"resultCode":1,"data":{"custom":"a=1"}})"},
         "a=1",
         R"({"resultCode":1,"data":{"custom":"a=1"}})"},
        {{200, R"({"resultCode":1,"data":{"custom":5}})"},
         std::nullopt,
         R"({"resultCode":1,"data":{"custom":5}})"},
        {{200, R"({"resultCode":2,"data":{"custom":"x"}})"},
         std::nullopt,
         R"({"resultCode":2,"data":{"custom":"x"}})"},
        {{404, "gone"}, std::nullopt, "0"},
    };
    for (auto& c : settings) {
        answer("getCustom.json", c.reply);
        bool called = false;
        std::optional<std::string> custom;
        std::string text;
        HttpSender::getInstance()->sendServerRequestForGameSetting(
            "g7",
            [&](const std::string* value, const std::string& t) {
                called = true;
                // Copied while the callback runs; a null pointer leaves the optional empty, which
                // the cases expect for failures.
                if (value) custom = *value;
                text = t;
            },
            3);
        ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
        EXPECT_TRUE(called);
        EXPECT_EQ(custom, c.custom) << c.text;
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(server.requests().back().body, "gameId=g7");

    // The time must be an unsigned number under resultCode 1. The largest 64-bit value has to
    // survive exactly, which it would not as a double. A negative number, a number in quotes,
    // another code and a 404 all give 0.
    struct TimeCase {
        Server::Reply reply;
        uint64_t time;
    } times[] = {{{200, R"({"resultCode":1,"data":1700000000123})"}, 1700000000123ull},
                 {{200, R"({"resultCode":1,"data":18446744073709551615})"}, 18446744073709551615ull},
                 {{200, R"({"resultCode":1,"data":-5})"}, 0},
                 {{200, R"({"resultCode":1,"data":"12"})"}, 0},
                 {{200, R"({"resultCode":0,"data":12})"}, 0},
                 {{404, ""}, 0}};
    for (auto& c : times) {
        answer("getServer.json", c.reply);
        // Tells a callback that was not called from one that reported 0.
        std::optional<uint64_t> time;
        HttpSender::getInstance()->checkServerTime([&time](uint64_t t) { time = t; }, 3);
        ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
        ASSERT_TRUE(time.has_value());
        EXPECT_EQ(*time, c.time) << c.reply.body;
    }
}

TEST_F(HttpSenderTest, WebTimeAnswersAndTheServerURLStaysAsItWas) {
    // The leading digits are seconds and become milliseconds, so "12.5" gives 12 * 1000 = 12000
    // and " UTC" is ignored. A leading space or letter gives 0. So does overflow: the long row of
    // nines does not fit 64 bits, and 18446744073709552 fits but its product with 1000 is
    // 18446744073709552000, just over the maximum of 18446744073709551615.
    struct Case {
        Server::Reply reply;
        uint64_t milliseconds;
    } cases[] = {{{200, "12.5"}, 12000},
                 {{200, " 12"}, 0},
                 {{200, "1700000000"}, 1700000000000ull},
                 {{200, "1700000000 UTC"}, 1700000000000ull},
                 {{200, "abc"}, 0},
                 {{200, "99999999999999999999999"}, 0},
                 {{200, "18446744073709552"}, 0},
                 {{404, "12"}, 0},
                 {{200, ""}, 0}};
    HttpSender* sender = HttpSender::getInstance();
    const std::string base = sender->getServerURL();
    for (auto& c : cases) {
        server.route("/ts.php", c.reply);
        std::optional<uint64_t> ms;
        sender->checkWebTime([&ms](uint64_t t) { ms = t; }, 3);
        // Checked before the pump: the request for web time goes to another address without
        // changing the server URL, even while it is under way.
        EXPECT_EQ(sender->getServerURL(), base);
        ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
        ASSERT_TRUE(ms.has_value());
        EXPECT_EQ(*ms, c.milliseconds) << "\"" << c.reply.body << "\"";
    }
    EXPECT_EQ(sender->getServerURL(), base);
    EXPECT_EQ(server.requests().back().path, "/ts.php");
    // A service that is switched off fails at once, as one that cannot be reached.
    ServerSettings::getInstance()->overrideWebTimeURL("");
    std::optional<uint64_t> off;
    sender->checkWebTime([&off](uint64_t t) { off = t; }, 3);
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    // An empty optional does not equal 0, so this also proves that the callback ran.
    EXPECT_EQ(off, 0u);
}

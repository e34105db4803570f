// The engine's HTTP client against a real server on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "support/HttpTestUtil.h"
#include "support/LoopbackHttpServer.h"

using e2d::HttpClient;
using e2d::HttpRequest;
using e2d::HttpResponse;
using Server = e2d::test::LoopbackHttpServer;

namespace {
// Runs the HTTP client against a real server on loopback and checks what each exchange reports. A
// test sets up routes, calls send, which returns at once, and then pumps; callbacks run during the
// pump and add to the test's own vector. Settings such as time-outs and the size cap live in the
// client singleton, and a request takes the values in force when it is sent. TearDown lets open
// requests finish before it destroys the client.
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Ends the test here if the server could not start, since every address below depends on
        // it.
        ASSERT_TRUE(server.ok());
        HttpClient::getInstance()->setTimeoutForConnect(3);
        HttpClient::getInstance()->setTimeoutForRead(3);
    }
    void TearDown() override {
        EXPECT_TRUE(e2d::test::pumpHttpUntilIdle());
        // The next test gets a new client, so time-outs and caps changed by this one do not carry
        // over.
        HttpClient::destroyInstance();
    }

    // Sends and records the answer into `out`.
    void send(HttpRequest::Type type, const std::string& url, std::vector<HttpResponse>& out,
              const std::string& body = "", size_t cap = 0) {
        HttpRequest request;
        request.type = type;
        request.url = url;
        request.body = body;
        // 0 leaves the client-wide limit in force, which the second request for "/big" relies on.
        request.maxResponseBytes = cap;
        // Answers arrive in the order they finish, so the tag is what links an answer to its
        // request.
        request.tag = url;
        // Holds a reference: the caller's vector has to live until the answer has been pumped.
        request.callback = [&out](const HttpResponse& r) { out.push_back(r); };
        HttpClient::getInstance()->send(std::move(request));
    }

    // Each test has its own fixture object and so its own server, with no routes left from another
    // test.
    Server server;
};
}  // namespace

TEST_F(HttpClientTest, PostAndGetReachTheServerAndAnswerOnTheDispatchingThread) {
    server.route("/echo", [](const Server::Request& r) {
        return Server::Reply{200, r.method + ":" + r.body};
    });
    std::vector<HttpResponse> answers;
    send(HttpRequest::Type::POST, server.url("/echo"), answers, "gameId=7&table=5");
    send(HttpRequest::Type::GET, server.url("/echo?x=1"), answers);
    // Nothing is delivered inside send or before the main thread asks.
    EXPECT_TRUE(answers.empty());
    // Waits until an answer is in but does not deliver it: the vector stays empty until the pump
    // runs the callbacks.
    ASSERT_TRUE(HttpClient::getInstance()->waitForResponse(3000));
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    ASSERT_EQ(answers.size(), 2u);
    std::vector<std::string> bodies{answers[0].body, answers[1].body};
    // The two requests run side by side and may finish in either order.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"GET:", "POST:gameId=7&table=5"}));
    for (const auto& a : answers) {
        EXPECT_TRUE(a.succeed);
        EXPECT_EQ(a.responseCode, 200);
        EXPECT_FALSE(a.tag.empty());
    }
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
}

TEST_F(HttpClientTest, StatusCodesArriveAsAnswersAndBrokenExchangesAsFailures) {
    // A 404 still counts as succeed: the flag says that the exchange was completed, not that the
    // status is good.
    server.route("/missing", Server::Reply{404, "no such page"});
    server.route("/empty", Server::Reply{200, ""});
    Server::Reply truncated{200, "0123456789"};
    // Ten bytes come where 100 were promised. The status line has arrived, so the code stays 200,
    // but the partial body is dropped.
    truncated.announcedLength = 100;
    server.route("/truncated", truncated);
    Server::Reply hangUp;
    // The connection closes before any status line, so there is no code to report and it stays 0.
    hangUp.hangUp = true;
    server.route("/hangup", hangUp);
    struct Case {
        const char* path;
        bool succeed;
        long code;
        const char* body;
    } cases[] = {{"/missing", true, 404, "no such page"},
                 {"/empty", true, 200, ""},
                 {"/truncated", false, 200, ""},
                 {"/hangup", false, 0, ""}};
    for (const auto& c : cases) {
        std::vector<HttpResponse> answers;
        send(HttpRequest::Type::POST, server.url(c.path), answers);
        ASSERT_TRUE(e2d::test::pumpHttpUntilIdle()) << c.path;
        ASSERT_EQ(answers.size(), 1u) << c.path;
        EXPECT_EQ(answers[0].succeed, c.succeed) << c.path;
        EXPECT_EQ(answers[0].responseCode, c.code) << c.path;
        EXPECT_EQ(answers[0].body, c.body) << c.path;
        // The error text is empty exactly when the exchange succeeded, so either one can be
        // tested.
        EXPECT_EQ(answers[0].errorText.empty(), c.succeed) << c.path << ": " << answers[0].errorText;
    }
}

TEST_F(HttpClientTest, AddressesThatAreNotWebAddressesFailWithoutContact) {
    std::vector<HttpResponse> answers;
    // Three foreign schemes, an empty address and a host without a scheme. Each one still gets its
    // callback, so a caller that waits for an answer is not left hanging.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "", "127.0.0.1"})
        send(HttpRequest::Type::GET, url, answers);
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    ASSERT_EQ(answers.size(), 5u);
    for (const auto& a : answers) {
        EXPECT_FALSE(a.succeed) << a.tag;
        EXPECT_EQ(a.responseCode, 0) << a.tag;
        EXPECT_FALSE(a.errorText.empty()) << a.tag;
    }
    EXPECT_EQ(server.requestCount(), 0u);
    // A closed port fails too.
    std::string closed;
    {
        // The server stops at the end of this block, which leaves a well-formed address whose port
        // is closed.
        Server gone;
        closed = gone.url("/");
    }
    std::vector<HttpResponse> refused;
    send(HttpRequest::Type::GET, closed, refused);
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_FALSE(refused[0].succeed);
    EXPECT_EQ(refused[0].responseCode, 0);
}

TEST_F(HttpClientTest, RedirectsAreFollowedBetweenWebAddressesOnly) {
    Server::Reply toFile{302, ""};
    // The first hop is a permitted address, so the scheme has to be checked again for the
    // redirect's target.
    toFile.headers = {"Location: file:///etc/passwd"};
    server.route("/to-file", toFile);
    Server::Reply toPage{302, ""};
    // A relative target is resolved against the server that sent it.
    toPage.headers = {"Location: /page"};
    server.route("/to-page", toPage);
    server.route("/page", Server::Reply{200, "landed"});
    std::vector<HttpResponse> answers;
    send(HttpRequest::Type::GET, server.url("/to-file"), answers);
    // Finishing the first request before sending the second fixes the order, so answers[0] is the
    // file redirect.
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    send(HttpRequest::Type::GET, server.url("/to-page"), answers);
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0].succeed);
    EXPECT_TRUE(answers[1].succeed);
    EXPECT_EQ(answers[1].body, "landed");
}

TEST_F(HttpClientTest, BodiesOverTheCapFailWhetherAnnouncedOrNot) {
    server.route("/big", Server::Reply{200, std::string(5000, 'x')});
    Server::Reply sneaky{200, std::string(5000, 'y')};
    sneaky.announcedLength = 10;  // claims little, sends more: the excess is not read as a body
    server.route("/sneaky", sneaky);
    Server::Reply dribbled{200, std::string(5000, 'z')};
    // The body comes in pieces of 700 bytes, so the cap of 1000 is first passed by the second
    // piece, at 1400.
    dribbled.dribbleBytes = 700;
    server.route("/dribbled", dribbled);
    std::vector<HttpResponse> answers;
    send(HttpRequest::Type::GET, server.url("/big"), answers, "", 1000);
    send(HttpRequest::Type::GET, server.url("/dribbled"), answers, "", 1000);
    // One byte less than the 5000 of "/big", to test the edge of the client-wide cap. It is put
    // back right after the send, which works because the request keeps the cap it was sent with.
    HttpClient::getInstance()->setMaxResponseBytes(4999);
    send(HttpRequest::Type::GET, server.url("/big"), answers);
    HttpClient::getInstance()->setMaxResponseBytes(HttpClient::kDefaultMaxResponseBytes);
    send(HttpRequest::Type::GET, server.url("/sneaky"), answers);
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    ASSERT_EQ(answers.size(), 4u);
    for (const auto& a : answers) {
        if (a.tag == server.url("/sneaky")) {
            // What was read is exactly the announced length, out of the 5000 bytes sent.
            EXPECT_EQ(a.body.size(), 10u);
            continue;
        }
        EXPECT_FALSE(a.succeed) << a.tag;
        EXPECT_TRUE(a.body.empty());
        EXPECT_NE(a.errorText.find("longer than"), std::string::npos) << a.errorText;
    }
}

TEST_F(HttpClientTest, ReadTimeOutEndsASlowAnswerAndASlowServerHoldsUpNoOtherRequest) {
    Server::Reply slow{200, "late"};
    slow.delayMs = 2500;
    server.route("/slow", slow);
    Server::Reply dribble{200, std::string(40, 'd')};
    dribble.dribbleBytes = 1;
    dribble.dribbleMs = 100;  // 4 s in all, though bytes keep coming
    server.route("/dribble", dribble);
    server.route("/fast", Server::Reply{200, "quick"});
    // Applies to the next two requests. The dribbled answer has gaps of about 100 ms, far below 1
    // s, so it fails only if the limit covers the whole answer and not just the silence between
    // bytes.
    HttpClient::getInstance()->setTimeoutForRead(1);
    std::vector<HttpResponse> answers;
    auto start = std::chrono::steady_clock::now();
    send(HttpRequest::Type::POST, server.url("/slow"), answers);
    send(HttpRequest::Type::POST, server.url("/dribble"), answers);
    HttpClient::getInstance()->setTimeoutForRead(3);
    send(HttpRequest::Type::POST, server.url("/fast"), answers);
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(answers.size(), 3u);
    // Sent last but answered first, so it did not queue behind the two slow ones.
    EXPECT_EQ(answers[0].body, "quick");
    EXPECT_FALSE(answers[1].succeed);
    EXPECT_FALSE(answers[2].succeed);
    // Less than the 2.5 s after which "/slow" would have answered, so the time-out must have ended
    // it.
    EXPECT_LT(seconds, 2.4);
    // The values set later do not change a request already sent; the getters show the last ones.
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForRead(), 3);
}

TEST_F(HttpClientTest, DestroyingTheClientAbandonsWhatIsInFlightWithoutCallingBack) {
    Server::Reply slow{200, "late"};
    slow.delayMs = 3000;
    server.route("/slow", slow);
    bool called = false;
    HttpRequest request;
    request.url = server.url("/slow");
    request.callback = [&called](const HttpResponse&) { called = true; };
    HttpClient::getInstance()->send(std::move(request));
    // Gives the request time to get under way, so that the client is destroyed in the middle of an
    // exchange.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto start = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    // Half of the server's 3 s delay: destroying the client does not wait for the answer.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.5);
    EXPECT_FALSE(called);
    // peekInstance does not create a client, so it can show that none exists.
    EXPECT_EQ(HttpClient::peekInstance(), nullptr);
}

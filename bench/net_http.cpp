// HTTP against a server on loopback: a request's round trip, and what an answer costs the main
// thread when its callback runs (the client's dispatch alone, and the game-settings envelope parsed
// by HttpSender for a short answer and for an ad order of about 20 KB).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Platform/HttpSender.h"
#include "Platform/ServerSettings.h"
#include "engine/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"

namespace {
using Server = e2d::test::LoopbackHttpServer;

// Built on first use and kept until the program ends, so the benchmarks here share one server and
// a route set by one stays for the next.
Server& server() {
    static Server s;
    return s;
}

// An ad order of the server's shape: twenty queues and a hundred units.
std::string adOrder() {
    std::string units, queues;
    for (int i = 1; i <= 100; ++i) {
        // The comma goes in front of each entry but the first, so the list needs no trimming: i =
        // 1 gives "1":"unit1,{...}" and i = 2 gives ,"2":"unit2,{...}". A unit's value is a JSON
        // string that holds more JSON, which is why its inner quotes carry a backslash in the body
        // itself.
        units +=
            (i > 1 ? "," : "") + std::string("\"") + std::to_string(i) + "\":\"unit" + std::to_string(i) +
            ",{\\\"platform\\\":3,\\\"type\\\":1,\\\"limitMinutes\\\":30,\\\"appID\\\":\\\"app-000000\\\","
            "\\\"placementID\\\":\\\"placement-" +
            std::to_string(i) + "-xxxxxxxxxxxxxxxxxxxxxxxx\\\",\\\"noFillWait\\\":60}\"";
    }
    for (int q = 1; q <= 20; ++q) {
        // Unlike a unit, a queue is a real object; only its keydata is JSON packed into a string,
        // with escaped quotes.
        queues += (q > 1 ? "," : "") + std::string("\"") + std::to_string(q) +
                  "\":{\"state\":1,\"idData\":\"1,2,3,4,5,6,7,8,9,\",\"keydata\":\"{\\\"subQueue\\\":2,"
                  "\\\"subTimeout\\\":8,\\\"initLoad\\\":1,\\\"closeLoad\\\":1}\"}";
    }
    return "{\"resultCode\":1,\"data\":{\"version\":\"1,5,2\",\"four\":{" + queues + "},\"thr\":{" + units +
           "},\"one\":{\"a\":\"video_free_gold,1\"},\"two\":{\"a\":\"key:value\"}}}";
}

void BM_RoundTrip(benchmark::State& state) {
    server().route("/echo", Server::Reply{200, R"({"resultCode":1,"data":{"custom":"x"}})"});
    auto* client = e2d::HttpClient::getInstance();
    const std::string url = server().url("/echo");
    for (auto _ : state) {
        // The callback holds a reference to this local, so the loop below must not be left before
        // the callback has run.
        bool done = false;
        e2d::HttpRequest request;
        request.type = e2d::HttpRequest::Type::POST;
        request.url = url;
        request.body = "gameId=bench";
        request.callback = [&done](const e2d::HttpResponse& r) { done = r.succeed; };
        client->send(std::move(request));
        while (!done) {
            // Waiting alone never sets done: the callback runs inside the dispatch, on this
            // thread.
            client->waitForResponse(100);
            client->dispatchResponseCallbacks();
        }
    }
}
// Wall time, because much of a round trip is spent waiting, which this thread's CPU time would
// leave out.
BENCHMARK(BM_RoundTrip)->UseRealTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

// Main-thread time of dispatching `batch` finished answers, per answer.
template <class Send>
void mainThreadCost(benchmark::State& state, const std::string& body, Send send) {
    server().route("/answer", Server::Reply{200, body});
    ServerSettings::getInstance()->overrideGameServerURL(server().url("/"));
    HttpSender::destroyInstance();
    auto* client = e2d::HttpClient::getInstance();
    constexpr int kBatch = 32;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            send();
        // All 32 answers must be ready before the clock starts; otherwise network time would leak
        // into the figure and one dispatch would not find the whole batch.
        while (client->readyCount() < size_t(kBatch))
            client->waitForResponse(100);
        auto start = std::chrono::steady_clock::now();
        size_t ran = client->dispatchResponseCallbacks();
        // Divided by the callbacks run, so a dispatch of 64 us for 32 answers is recorded as 2 us.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(ran));
    }
}

void BM_MainThreadPerAnswer_ClientOnly(benchmark::State& state) {
    size_t bytes = 0;
    // The same body as in the server-time benchmark, but here the callback only adds up its size,
    // so the gap between the two is what HttpSender adds.
    mainThreadCost(state, R"({"resultCode":1,"data":1700000000})", [&bytes] {
        e2d::HttpRequest request;
        request.url = server().url("/answer");
        request.callback = [&bytes](const e2d::HttpResponse& r) { bytes += r.body.size(); };
        e2d::HttpClient::getInstance()->send(std::move(request));
    });
    benchmark::DoNotOptimize(bytes);
}
// The count is fixed because the recorded times are tiny: left to itself the library would repeat
// until they added up to its minimum time, with 32 real requests in each pass.
BENCHMARK(BM_MainThreadPerAnswer_ClientOnly)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_MainThreadPerAnswer_ServerTime(benchmark::State& state) {
    uint64_t sum = 0;
    mainThreadCost(state, R"({"resultCode":1,"data":1700000000})", [&sum] {
        HttpSender::getInstance()->checkServerTime([&sum](uint64_t t) { sum += t; }, 3);
    });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_MainThreadPerAnswer_ServerTime)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_MainThreadPerAnswer_AdOrder20KB(benchmark::State& state) {
    const std::string order = adOrder();
    size_t members = 0;
    mainThreadCost(state, order, [&members] {
        HttpSender::getInstance()->sendServerRequest(
            "answer", "gameId=bench&table=5",
            [&members](const rapidjson::Value* data, const std::string&) {
                // The data pointer is tested before use, and MemberCount is valid only on an
                // object.
                if (data && data->IsObject()) members += data->MemberCount();
            },
            3);
    });
    state.counters["body_bytes"] = double(order.size());
    benchmark::DoNotOptimize(members);
}
BENCHMARK(BM_MainThreadPerAnswer_AdOrder20KB)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// What the Director's frame pays for the client when nothing has arrived.
void BM_IdleFrameDispatch(benchmark::State& state) {
    auto* client = e2d::HttpClient::getInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize(client->dispatchResponseCallbacks());
}
BENCHMARK(BM_IdleFrameDispatch);
}  // namespace

BENCHMARK_MAIN();

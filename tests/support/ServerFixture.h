#pragma once
// A loopback server standing in for the game-settings server ("/Game_server_zemto/") and the
// web-time service ("/ts.php"), with the server settings, the sender and a scratch writable folder
// made fresh for each test.

#include <gtest/gtest.h>

#include "Platform/HttpSender.h"
#include "Platform/ServerSettings.h"
#include "engine/net/HttpClient.h"
#include "support/HttpTestUtil.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchDir.h"

class ServerFixture : public ::testing::Test {
  protected:
    using Server = e2d::test::LoopbackHttpServer;
    static constexpr const char* kBase = "/Game_server_zemto/";

    void SetUp() override {
        ASSERT_TRUE(server.ok());
        ServerSettings::destroyInstance();
        HttpSender::destroyInstance();
        ServerSettings::getInstance()->overrideGameServerURL(server.url(kBase));
        ServerSettings::getInstance()->overrideWebTimeURL(server.url("/ts.php"));
    }
    void TearDown() override {
        EXPECT_TRUE(e2d::test::pumpHttpUntilIdle(8000));
        HttpSender::destroyInstance();
        ServerSettings::destroyInstance();
        e2d::HttpClient::destroyInstance();
    }

    // The answer of the game-settings server to a request path.
    void answer(const std::string& path, Server::Reply reply) {
        server.route(kBase + path, std::move(reply));
    }

    ScratchDir scratch;
    Server server;
};

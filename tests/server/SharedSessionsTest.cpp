#include "AnalysisWalk.h"
#include "MenuFixture.h"
#include "PostgresCluster.h"
#include "ServerProcess.h"

#include "protocol/Wire.h"
#include "server/sessions/TokenHash.h"
#include "server/store/Database.h"
#include "server/store/MenuRepository.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using nlohmann::json;
using testing::HasSubstr;
using testing::Not;

namespace {

// The shared sessions live in a cluster of their own, apart from the suite's, as they are meant to
// run: a test can stop either without the other.
PostgresCluster& sessionsCluster() {
    static PostgresCluster cluster;
    return cluster;
}

constexpr const char* kOpenBody = R"({"server":"KDR60251.rdmAnalRestCont"})";

struct Reply {
    int status = 0;
    json body;
};

Reply reply(const httplib::Result& result) {
    if (!result)
        return {};
    return {result->status, result->body.empty() ? json() : json::parse(result->body)};
}

std::string open(const LiveServer& on) {
    const Reply opened = reply(on.client()->Post(proto::kSessionPath, kOpenBody, "application/json"));
    if (opened.status != 200)
        throw std::runtime_error("session refused: " + opened.body.dump());
    return opened.body.at("session");
}

int openStatus(const LiveServer& on) {
    return reply(on.client()->Post(proto::kSessionPath, kOpenBody, "application/json")).status;
}

Reply call(const LiveServer& on, const std::string& token, const std::string& method, const json& params) {
    const json request{{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}, {"params", params}};
    return reply(on.client()->Post(proto::kRpcPath, {{proto::kSessionHeader, token}}, request.dump(),
                                   "application/json"));
}

int closeStatus(const LiveServer& on, const std::string& token) {
    return reply(on.client()->Delete(std::string(proto::kSessionPath) + "/" + token)).status;
}

// Polls until the condition holds, for at most ten seconds.
template <class Condition> bool eventually(Condition condition) {
    for (int i = 0; i < 200; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

const json kWeekDetail{"0001", "001", "2", "D1", "1899-12-30"};

class SharedSessions : public MenuFixture {
protected:
    SharedSessions() : sessionsDatabase_(sessionsCluster().createDatabase()) {
        item("2026-03-03", 1, "D1");
        item("2026-03-10", 2, "D1");
    }
    ~SharedSessions() override {
        // A test that stopped a cluster and failed before starting it again.
        for (PostgresCluster* cluster : {&sessionsCluster(), &PostgresCluster::shared()})
            if (!cluster->running())
                cluster->start();
    }

    std::string sessionsUrl() const { return sessionsCluster().url(sessionsDatabase_); }

    server::RpcHttpServer::Config shared(int idleSeconds = 1800) const {
        server::RpcHttpServer::Config config = LiveServer::quiet();
        config.sessionsUrl = sessionsUrl();
        config.sessionIdle = std::chrono::seconds(idleSeconds);
        return config;
    }

    // The sessions' table as the database holds it.
    std::int64_t rowsWhere(const std::string& condition, const std::vector<server::SqlParam>& params = {}) {
        server::Database db(sessionsUrl());
        std::int64_t count = -1;
        db.query("SELECT count(*) FROM restcont_sessoes.sessao WHERE " + condition, params,
                 [&](const server::SqlRow& row) { count = row.integer(0); });
        return count;
    }

    std::string sessionsDatabase_;
};

TEST_F(SharedSessions, ASessionOpenedOnOneServerIsUsedOnTheOtherWithItsWeeklyStateUntilDeletedOnEither) {
    LiveServer a(db_.url(), shared()), b(db_.url(), shared());
    const std::string token = open(a);

    // Before any week span the weekly detail refuses on either server.
    EXPECT_TRUE(call(b, token, "GetFreqPratSemDet", kWeekDetail).body.contains("error"));
    ASSERT_EQ(call(a, token, "GetDataSemana", {"2026-03-01", "2026-03-31"}).status, 200);
    const Reply onB = call(b, token, "GetFreqPratSemDet", kWeekDetail);
    ASSERT_EQ(onB.status, 200);
    ASSERT_TRUE(onB.body.contains("result")) << onB.body.dump();
    EXPECT_EQ(onB.body.at("result").at("packet").at("rows").at(0).at(0), "2026-03-03T00:00:00");
    EXPECT_EQ(onB.body.at("result").at("out").at("4"), "2026-03-01T00:00:00");

    // State set on B is what A reads next: April's span has no menu in its second week.
    ASSERT_EQ(call(b, token, "GetDataSemana", {"2026-04-01", "2026-04-30"}).status, 200);
    const Reply onA = call(a, token, "GetFreqPratSemDet", kWeekDetail);
    ASSERT_TRUE(onA.body.contains("result")) << onA.body.dump();
    EXPECT_TRUE(onA.body.at("result").at("packet").at("rows").empty());
    EXPECT_EQ(onA.body.at("result").at("out").at("4"), "2026-04-01T00:00:00");

    EXPECT_EQ(closeStatus(b, token), 200);
    for (const LiveServer* server : {&a, &b}) {
        const Reply gone = call(*server, token, "GetServico", {"0001", "N"});
        EXPECT_EQ(gone.status, 404);
        EXPECT_FALSE(gone.body.contains("result"));
        EXPECT_EQ(closeStatus(*server, token), 404);
    }
}

TEST_F(SharedSessions, EachSessionExpiresByItsOwnIdleTimeOnEveryServer) {
    LiveServer brief(db_.url(), shared(1)), patient(db_.url(), shared(3600));
    const std::string short_ = open(brief);
    const std::string long_ = open(patient);
    ASSERT_EQ(call(patient, short_, "GetServico", {"0001", "N"}).status, 200);
    // Opened with one second of idle time, the session expires for the patient server too. Watched
    // in the table, since every call would use it again.
    ASSERT_TRUE(eventually([&] {
        return rowsWhere("encode(hash_token, 'hex') = ? AND expira_em > now()",
                         {server::sha256Hex(short_)}) == 0;
    }));
    EXPECT_EQ(call(patient, short_, "GetServico", {"0001", "N"}).status, 404);
    EXPECT_EQ(call(brief, short_, "GetServico", {"0001", "N"}).status, 404);
    EXPECT_EQ(closeStatus(brief, short_), 404);
    // The other keeps the idle time it was opened with, also when used on the brief server.
    EXPECT_EQ(call(brief, long_, "GetServico", {"0001", "N"}).status, 200);
    EXPECT_EQ(rowsWhere("expira_em > now() + interval '3000 seconds'"), 1);
}

TEST_F(SharedSessions, CallsRewriteTheRowOnlyWhenTheStateChangesOrTheLastUseIsSecondsOld) {
    LiveServer a(db_.url(), shared()), b(db_.url(), shared());
    const std::string token = open(a);
    // xmin names the transaction that wrote the row's current version: unchanged, nothing was written.
    const auto version = [&] {
        server::Database db(sessionsUrl());
        std::string written;
        db.query("SELECT xmin::text FROM restcont_sessoes.sessao WHERE encode(hash_token, 'hex') = ?",
                 {server::sha256Hex(token)}, [&](const server::SqlRow& row) { written = row.text(0); });
        return written;
    };
    const std::string opened = version();
    ASSERT_FALSE(opened.empty());
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(call(i % 2 ? a : b, token, "GetServico", {"0001", "N"}).status, 200);
    EXPECT_EQ(version(), opened);
    ASSERT_EQ(call(a, token, "GetDataSemana", {"2026-03-01", "2026-03-31"}).status, 200);
    const std::string withSpan = version();
    EXPECT_NE(withSpan, opened);
    // The same span again, from either method that sets it: nothing to write.
    ASSERT_EQ(call(b, token, "GetDataSemana", {"2026-03-01", "2026-03-31"}).status, 200);
    ASSERT_EQ(call(a, token, "GetFreqPratSem", marchWeeks()).status, 200);
    EXPECT_EQ(version(), withSpan);
}

TEST_F(SharedSessions, ASessionInUseOutlivesItsIdleTimeWhicheverServerItUses) {
    LiveServer a(db_.url(), shared(2)), b(db_.url(), shared(2));
    const std::string token = open(a);
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(call(i % 2 ? a : b, token, "GetServico", {"0001", "N"}).status, 200) << i;
    }
}

TEST_F(SharedSessions, ManyOpensAtOnceOnTwoServersGiveDistinctTokensStoredOnlyAsHashes) {
    auto config = shared();
    config.maxSessions = 1000;
    LiveServer a(db_.url(), config), b(db_.url(), config);
    std::mutex mutex;
    std::vector<std::string> tokens;
    std::vector<std::thread> openers;
    for (int i = 0; i < 8; ++i)
        openers.emplace_back([&, i] {
            const LiveServer& on = i % 2 == 0 ? a : b;
            for (int n = 0; n < 10; ++n) {
                const std::string token = open(on);
                const std::lock_guard lock(mutex);
                tokens.push_back(token);
            }
        });
    for (auto& opener : openers)
        opener.join();
    ASSERT_EQ(tokens.size(), 80u);
    EXPECT_EQ(std::set<std::string>(tokens.begin(), tokens.end()).size(), 80u);
    EXPECT_EQ(rowsWhere("true"), 80);
    // Each is known to both servers, and the table holds its hash, never the token itself.
    for (const std::string& token : {tokens.front(), tokens.back()}) {
        EXPECT_EQ(call(a, token, "GetServico", {"0001", "N"}).status, 200);
        EXPECT_EQ(call(b, token, "GetServico", {"0001", "N"}).status, 200);
        EXPECT_EQ(rowsWhere("encode(hash_token, 'hex') = ?", {server::sha256Hex(token)}), 1);
        EXPECT_EQ(
            rowsWhere("encode(hash_token, 'hex') = ? OR encode(hash_token, 'escape') = ?", {token, token}),
            0);
    }
}

TEST_F(SharedSessions, TheLimitsCountTheSharedTable) {
    auto config = shared();
    config.maxSessions = 3;
    config.sessionGrace = std::chrono::seconds(3600);
    LiveServer a(db_.url(), config), b(db_.url(), config);
    const std::string first = open(a);
    open(a);
    open(b);
    EXPECT_EQ(openStatus(b), 429);
    EXPECT_EQ(openStatus(a), 429);
    EXPECT_EQ(closeStatus(b, first), 200);
    EXPECT_EQ(openStatus(a), 200);
    EXPECT_EQ(rowsWhere("true"), 3);

    // With no grace, a full table gives way: the session idle longest goes, whoever opened it.
    config.sessionGrace = std::chrono::seconds(0);
    config.maxSessions = 2;
    const std::string other = sessionsCluster().createDatabase();
    config.sessionsUrl = sessionsCluster().url(other);
    LiveServer c(db_.url(), config), d(db_.url(), config);
    const std::string oldest = open(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string younger = open(d);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string newest = open(d);
    EXPECT_EQ(call(c, oldest, "GetServico", {"0001", "N"}).status, 404);
    EXPECT_EQ(call(c, younger, "GetServico", {"0001", "N"}).status, 200);
    EXPECT_EQ(call(c, newest, "GetServico", {"0001", "N"}).status, 200);

    // One client's share counts its sessions on every server.
    config.maxSessions = 64;
    config.maxSessionsPerAddress = 2;
    config.sessionsUrl = sessionsCluster().url(sessionsCluster().createDatabase());
    LiveServer e(db_.url(), config), f(db_.url(), config);
    open(e);
    open(f);
    const Reply refused = reply(f.client()->Post(proto::kSessionPath, kOpenBody, "application/json"));
    EXPECT_EQ(refused.status, 429);
    EXPECT_THAT(refused.body.at("error").get<std::string>(), HasSubstr("por endereço"));
    EXPECT_EQ(openStatus(e), 429);
}

TEST_F(SharedSessions, ASessionDatabaseOutOfReachGivesAClearRefusalNeverAnAnswerWithoutTheState) {
    LiveServer a(db_.url(), shared()), b(db_.url(), shared());
    const std::string token = open(a);
    ASSERT_EQ(call(a, token, "GetDataSemana", {"2026-03-01", "2026-03-31"}).status, 200);
    ASSERT_EQ(call(b, token, "GetFreqPratSemDet", kWeekDetail).status, 200);

    sessionsCluster().stop();
    for (const LiveServer* server : {&a, &b}) {
        const Reply refused = call(*server, token, "GetFreqPratSemDet", kWeekDetail);
        EXPECT_EQ(refused.status, 503);
        ASSERT_TRUE(refused.body.contains("error")) << refused.body.dump();
        EXPECT_FALSE(refused.body.contains("result"));
        const std::string message = refused.body.at("error");
        EXPECT_THAT(message, HasSubstr("banco de dados de sessões"));
        for (const std::string& leak : {std::string("SELECT"), std::string("restcont_sessoes"),
                                        std::to_string(sessionsCluster().port()), sessionsDatabase_})
            EXPECT_THAT(message, Not(HasSubstr(leak)));
        EXPECT_EQ(openStatus(*server), 503);
        EXPECT_EQ(closeStatus(*server, token), 503);
    }

    sessionsCluster().start();
    // Back, the session answers with the week span it had.
    const Reply again = call(b, token, "GetFreqPratSemDet", kWeekDetail);
    ASSERT_TRUE(again.body.contains("result")) << again.body.dump();
    EXPECT_EQ(again.body.at("result").at("packet").at("rows").at(0).at(0), "2026-03-03T00:00:00");
}

TEST_F(SharedSessions, HealthNeedsNoSecretAndIsOutWhileEitherDatabaseIs) {
    auto config = shared();
    config.secret = "segredo-de-teste";
    LiveServer on(db_.url(), config);
    const auto health = [&] { return on.client()->Get("/health"); };
    const auto status = [&] {
        const auto answer = health();
        return answer ? answer->status : 0;
    };
    const auto up = health();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->status, 200);
    EXPECT_TRUE(up->body.empty());
    // Everything else still demands the secret.
    EXPECT_EQ(on.client()->Post(proto::kSessionPath, kOpenBody, "application/json")->status, 401);

    for (PostgresCluster* cluster : {&PostgresCluster::shared(), &sessionsCluster()}) {
        cluster->stop();
        ASSERT_TRUE(eventually([&] { return status() == 503; })) << cluster->port();
        const auto down = health();
        const std::string message = json::parse(down->body).at("error");
        EXPECT_THAT(message, HasSubstr(cluster == &sessionsCluster() ? "sessões" : "sistema"));
        EXPECT_THAT(message, Not(HasSubstr(std::to_string(cluster->port()))));
        cluster->start();
        EXPECT_TRUE(eventually([&] { return status() == 200; }));
    }
}

// A balancer's health check reads the status line and resets the connection: the server goes on
// and writes no error for it.
TEST_F(SharedSessions, AHealthCheckEndedByAResetLeavesNoErrorInTheLog) {
    ServerProcess process(db_.url(), {std::nullopt, {"--sessions", sessionsUrl()}, true});
    for (int i = 0; i < 5; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(process.port()));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const std::string request = "GET /health HTTP/1.0\r\n\r\n";
        ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
        char status[12] = {};
        if (i % 2 == 0) {
            ASSERT_GT(::recv(fd, status, sizeof status, MSG_WAITALL), 0);
        }
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(fd);
        if (i % 2 == 0) {
            EXPECT_EQ(std::string(status, 12), "HTTP/1.1 200");
        }
    }
    httplib::Client client(process.host(), process.port());
    const auto after = client.Get("/health");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    EXPECT_EQ(process.stop(), 0);
    EXPECT_EQ(process.stderrText().find("/health"), std::string::npos) << process.stderrText();
    EXPECT_EQ(process.stderrText().find("erro"), std::string::npos) << process.stderrText();
    EXPECT_EQ(process.stderrText().find("aviso"), std::string::npos) << process.stderrText();
}

TEST_F(SharedSessions, SessionsBesideTheSuitesTablesAreWarnedOfAtStart) {
    const std::string beside = PostgresCluster::shared().url(PostgresCluster::shared().createDatabase());
    ServerProcess process(db_.url(), {std::nullopt, {"--sessions", beside}, true});
    EXPECT_EQ(process.stop(), 0);
    EXPECT_THAT(process.stderrText(), HasSubstr("aviso: as sessões estão no mesmo cluster"));
}

// The menu cache is checked against the suite cluster's log position: session writes in another
// cluster leave it alone, so another user's analysis finds the menu already read.
TEST_F(SharedSessions, AnAnalysisWithSharedSessionsReadsTheMenuAsOftenAsWithSessionsInMemory) {
    line("2026-03-03", 1, "P1", 1.5);
    sql("INSERT INTO CTRFREQPRAT VALUES ('0001', '001', 'D1', 'N', 0, NULL, 1)");
    sql("INSERT INTO CTRRESTPROD VALUES ('0001', '001', 'P1')");
    const auto analysis = [&](const LiveServer& on) {
        const std::string token = open(on);
        const auto before = server::MenuRepository::menuReads();
        bench::analyse(
            [&](const std::string& method, const json& params) {
                const Reply answer = call(on, token, method, params);
                if (!answer.body.contains("result"))
                    throw std::runtime_error(method + ": " + answer.body.dump());
                return answer.body.at("result").at("packet");
            },
            bench::AnalysisTarget{});
        return server::MenuRepository::menuReads() - before;
    };
    std::uint64_t inMemory = 0;
    {
        // Threads of one: every call borrows the same connection, and so the same cache.
        auto config = LiveServer::quiet();
        config.threads = 1;
        LiveServer memory(db_.url(), config);
        inMemory = analysis(memory);
        ASSERT_GT(inMemory, 0u);
        EXPECT_EQ(analysis(memory), 0u);
    }
    auto config = shared();
    config.threads = 1;
    LiveServer onShared(db_.url(), config);
    EXPECT_EQ(analysis(onShared), inMemory);
    // A second user's session is opened and its state written: the menu stays cached.
    EXPECT_EQ(analysis(onShared), 0u);
}

TEST_F(SharedSessions, TheCommandLineRefusesASessionsOptionThatIsNoPostgresUrlAndADatabaseOutOfReach) {
    const auto notUrl = ServerProcess::runToEnd({"--database", db_.url(), "--sessions", "/tmp/sessoes.db"});
    EXPECT_EQ(notUrl.exitCode, 2);
    EXPECT_THAT(notUrl.errors, HasSubstr("--sessions"));
    const std::string unreachable = "postgresql://postgres:senha-secreta@127.0.0.1:1/sessoes";
    const auto out = ServerProcess::runToEnd({"--database", db_.url(), "--sessions", unreachable});
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_THAT(out.errors, HasSubstr("sessões"));
    EXPECT_THAT(out.errors, Not(HasSubstr("senha-secreta")));
}

} // namespace

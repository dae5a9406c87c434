#include "DemoCli.h"
#include "GeneratedDemo.h"
#include "PostgresCluster.h"
#include "TableRows.h"

#include "protocol/Rpc.h"
#include "server/CallError.h"
#include "server/RemoteDataModule.h"
#include "server/store/Database.h"

#include <gtest/gtest.h>
#include <sstream>

using nlohmann::json;

namespace {

struct CliRun {
    int code;
    std::string out, err;
};

CliRun run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = demo::runDemoCli(args, out, err);
    return {code, out.str(), err.str()};
}

// A fresh empty database of the process's cluster, with the demo written into it once.
struct DemoOnPostgres {
    std::string name = PostgresCluster::shared().createDatabase();
    std::string url = PostgresCluster::shared().url(name);
    CliRun written = run({"--out", url});
};

const DemoOnPostgres& demoOnPostgres() {
    static const DemoOnPostgres demo;
    return demo;
}

TEST(DemoPostgres, WritesEveryRowOfEveryTableExactlyAsIntoSqlite) {
    const DemoOnPostgres& demo = demoOnPostgres();
    ASSERT_EQ(demo.written.code, 0) << demo.written.err;
    EXPECT_NE(demo.written.out.find(demo.url), std::string::npos) << demo.written.out;
    const std::vector<std::string> tables = ReadOnlyDb(generatedDemo()).tables();
    ASSERT_EQ(tables.size(), 17u);
    for (const std::string& table : tables) {
        const std::vector<bool> reals = realColumns(generatedDemo(), table);
        const auto expected = rowsOf(generatedDemo().string(), table, reals);
        EXPECT_FALSE(expected.empty()) << table;
        const auto copied = rowsOf(demo.url, table, reals);
        EXPECT_EQ(copied.size(), expected.size()) << table;
        EXPECT_TRUE(copied == expected) << table;
    }
}

// What the server answers for a call, as the wire carries it; errors included.
std::string answer(server::RemoteDataModule& module, server::SessionState& session, const std::string& method,
                   const json& params) {
    try {
        const server::CallResult result = module.call(method, params, session);
        return proto::encodeResult(1, result.packet, result.out);
    } catch (const server::CallError& error) {
        return std::string("erro: ") + error.what();
    }
}

TEST(DemoPostgres, TheServerAnswersEveryMethodAlikeOnBothEngines) {
    const DemoOnPostgres& demo = demoOnPostgres();
    ASSERT_EQ(demo.written.code, 0) << demo.written.err;
    server::RemoteDataModule onSqlite(generatedDemo().string());
    server::RemoteDataModule onPostgres(demo.url);
    server::SessionState sqliteSession, postgresSession;
    const auto same = [&](const std::string& method, const json& params) {
        const std::string expected = answer(onSqlite, sqliteSession, method, params);
        EXPECT_EQ(expected.find("erro"), std::string::npos) << method << params.dump() << expected;
        EXPECT_EQ(answer(onPostgres, postgresSession, method, params), expected) << method << params.dump();
        return json::parse(expected);
    };
    std::size_t rows = 0;
    for (const char* branch : {"0001", "0002", "0003", "0004"}) {
        const json services = same("GetServico", {branch, "N"});
        for (const auto& service : services.at("result").at("packet").at("rows")) {
            const std::string code = service.at(0);
            same("GetDataSemana", {"2026-03-01", "2026-03-31"});
            for (const char* method : {"GetFreqPratSem", "GetFreqOpcaSem", "GetUtilPratSem"})
                rows += same(method, {branch, code, "2026-02-23", "2026-04-05"})
                            .at("result")
                            .at("packet")
                            .at("rows")
                            .size();
            for (const char* method : {"GetFreqPratMes", "GetFreqOpcaMes", "GetRestPratMes", "GetRestOpcaMes",
                                       "GetRestProd", "GetLimPeSer", "GetLimPePra", "GetLimNutri"})
                rows += same(method, {branch, code, "2026-03-01", "2026-03-31"})
                            .at("result")
                            .at("packet")
                            .at("rows")
                            .size();
        }
    }
    // The demo infringes in every category somewhere: the comparison saw real findings.
    EXPECT_GT(rows, 50u);
}

TEST(DemoPostgres, RefusesADatabaseThatHasTheTablesAndLeavesItAsItWas) {
    PostgresCluster& cluster = PostgresCluster::shared();
    const std::string name =
        cluster.createDatabase("CREATE TABLE NUTRCARD (X INTEGER); INSERT INTO NUTRCARD VALUES (7)");
    // The password is not needed on the test cluster, and must show nowhere.
    std::string url = cluster.url(name);
    url.replace(url.find("postgres@"), 9, "postgres:senha-secreta@");
    const CliRun r = run({"--out", url});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("não está vazio: já tem a tabela public.nutrcard"), std::string::npos) << r.err;
    EXPECT_EQ((r.out + r.err).find("senha-secreta"), std::string::npos) << r.err;
    server::Database db(cluster.url(name));
    std::vector<std::string> found;
    db.query("SELECT to_regclass('FILIAL') IS NULL, (SELECT count(*) FROM NUTRCARD)", {},
             [&](const server::SqlRow& row) {
                 found = {row.text(0), row.text(1)};
             });
    EXPECT_EQ(found, (std::vector<std::string>{"t", "1"}));
}

TEST(DemoPostgres, AnUnreachableServerIsAFailureNamingItWithoutThePassword) {
    const CliRun r = run({"--out", "postgresql://u:senha-secreta@127.0.0.1:1/demo"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("postgresql://u:***@127.0.0.1:1/demo"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("senha-secreta"), std::string::npos) << r.err;
}

} // namespace

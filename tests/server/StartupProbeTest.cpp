#include "PostgresCluster.h"
#include "ServerProcess.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port nobody listens on: bound and closed again, never listened on.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

ServerProcess::Outcome start(const std::string& database) {
    return ServerProcess::runToEnd({"--database", database, "--listen", "127.0.0.1:0"});
}

// A database of the engine under test without a single table: a new SQLite file or a new
// PostgreSQL database.
class EmptyDatabase {
public:
    EmptyDatabase() {
        if (TestDatabase::engine() == TestDatabase::Engine::Postgres) {
            name_ = PostgresCluster::shared().createDatabase();
            location_ = PostgresCluster::shared().url(name_);
            return;
        }
        location_ = (std::filesystem::temp_directory_path() /
                     ("restcont-vazio-" + std::to_string(::getpid()) + ".db"))
                        .string();
        sqlite3* db = nullptr;
        sqlite3_open(location_.c_str(), &db);
        sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~EmptyDatabase() {
        if (name_.empty())
            std::filesystem::remove(location_);
        else
            PostgresCluster::shared().dropDatabase(name_);
    }
    const std::string& location() const { return location_; }

private:
    std::string name_, location_;
};

TEST(StartupProbe, RefusesADatabaseWithoutTheSystemsTables) {
    const EmptyDatabase empty;
    const auto outcome = start(empty.location());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.errors.find("não tem a tabela"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find(empty.location()), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.output.find("listening on"), std::string::npos);
}

TEST(StartupProbe, RefusesADatabaseMissingOneTableAndNamesIt) {
    TestDatabase db;
    db.exec("DROP TABLE CTRLIMPRAT");
    const auto outcome = start(db.url());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.errors.find("CTRLIMPRAT"), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.output.find("listening on"), std::string::npos);
}

TEST(StartupProbe, StartsOnTheFullSchemaEvenWithNoRows) {
    TestDatabase db;
    ServerProcess process(db.url());
    EXPECT_GT(process.port(), 0);
}

TEST(StartupProbe, RefusesAnUnreachablePostgresServerWithoutShowingThePassword) {
    const std::string port = std::to_string(closedPort());
    const auto outcome = start("postgresql://restcont:segredo-da-base@127.0.0.1:" + port + "/suite");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.errors.find(
                  "não foi possível abrir o banco de dados 'postgresql://restcont:***@127.0.0.1:" + port +
                  "/suite'"),
              std::string::npos)
        << outcome.errors;
    EXPECT_EQ(outcome.errors.find("segredo-da-base"), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.output.find("segredo-da-base"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("listening on"), std::string::npos);
}

} // namespace

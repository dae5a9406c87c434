#include "server/store/DatabaseLocation.h"
#include "server/store/SqlPlaceholders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LocationCase {
    std::string location;
    bool postgres;
    std::string shown;
};

TEST(DatabaseLocation, UrlsChooseThePostgresEngineAndLoseTheirPasswordInMessages) {
    const std::vector<LocationCase> cases{
        {"postgresql://restcont:segredo@db.local:5432/suite", true,
         "postgresql://restcont:***@db.local:5432/suite"},
        {"postgres://restcont:segredo@db.local/suite", true, "postgres://restcont:***@db.local/suite"},
        {"PostgreSQL://u:segredo@h/d", true, "PostgreSQL://u:***@h/d"},
        // The password may hold the characters that end the other parts.
        {"postgresql://u:se@cr/et?x@h:1/d", true, "postgresql://u:***@h:1/d"},
        {"postgresql://u:segredo@h/d?sslmode=require&password=outro&connect_timeout=3", true,
         "postgresql://u:***@h/d?sslmode=require&password=***&connect_timeout=3"},
        {"postgresql://h/d?password=segredo", true, "postgresql://h/d?password=***"},
        {"postgresql://h/d?PASSWORD=segredo&password=outro", true,
         "postgresql://h/d?PASSWORD=***&password=***"},
        // Nothing to hide: a user without password, a port after the host, no user at all.
        {"postgresql://restcont@127.0.0.1:5432/suite", true, "postgresql://restcont@127.0.0.1:5432/suite"},
        {"postgresql://127.0.0.1:5432/suite", true, "postgresql://127.0.0.1:5432/suite"},
        {"postgresql://", true, "postgresql://"},
        // Anything else is an SQLite file, shown as it is.
        {"/var/lib/restcont/suite.db", false, "/var/lib/restcont/suite.db"},
        {"postgresql:/suite.db", false, "postgresql:/suite.db"},
        {"dados/postgres://x.db", false, "dados/postgres://x.db"},
        {"mysql://u:p@h/d", false, "mysql://u:p@h/d"},
    };
    for (const LocationCase& c : cases) {
        EXPECT_EQ(server::isPostgresUrl(c.location), c.postgres) << c.location;
        const std::string shown = server::maskedLocation(c.location);
        EXPECT_EQ(shown, c.shown) << c.location;
        if (c.postgres) {
            EXPECT_EQ(shown.find("segredo"), std::string::npos) << c.location;
        }
    }
    // Odd characters elsewhere in the URL never uncover a password, whatever else gets masked.
    for (const std::string url :
         {"postgresql://h/d?password=segredo&application_name=a@b",
          "postgresql://h/d?password=segredo&x=a:b@c", "postgresql://u:segredo@h/d?x=1?password=segredo",
          "postgresql://u:seg:redo@h/d", "postgresql://u:segredo@@h/d"}) {
        const std::string shown = server::maskedLocation(url);
        EXPECT_EQ(shown.find("segredo"), std::string::npos) << url << " -> " << shown;
        EXPECT_EQ(shown.find("redo"), std::string::npos) << url << " -> " << shown;
    }
}

TEST(SqlPlaceholders, QuestionMarksAreNumberedOutsideLiteralsNamesAndComments) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"SELECT 1", "SELECT 1"},
        {"WHERE A = ? AND B BETWEEN ? AND ?", "WHERE A = $1 AND B BETWEEN $2 AND $3"},
        {"WHERE A = '?' AND B = ?", "WHERE A = '?' AND B = $1"},
        // A doubled quote stays inside its literal.
        {"WHERE A = 'it''s ?' AND B = ?", "WHERE A = 'it''s ?' AND B = $1"},
        {"SELECT \"what?\" FROM T WHERE C = ?", "SELECT \"what?\" FROM T WHERE C = $1"},
        {"SELECT ? -- why?\nFROM T WHERE C = ?", "SELECT $1 -- why?\nFROM T WHERE C = $2"},
        {"SELECT /* ? */ ? FROM T", "SELECT /* ? */ $1 FROM T"},
        {"??", "$1$2"},
        // A text left open is copied to its end without inventing placeholders.
        {"SELECT 'open ?", "SELECT 'open ?"},
        {"SELECT ? /* open ?", "SELECT $1 /* open ?"},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(server::numberedPlaceholders(sql), expected) << sql;
    std::string many;
    for (int i = 0; i < 12; ++i)
        many += "?,";
    EXPECT_EQ(server::numberedPlaceholders(many), "$1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,");
}

} // namespace

#pragma once
// What accepted submissions leave in a store, written straight in one transaction with the
// store's own schema (the store makes it first), for the benchmarks: profiles 1 to `players`,
// `scores` submissions of which the i-th is profile i mod players's, and the per-period totals,
// their sums, reached at each player's last submission. Every one falls in the day, the week and
// the month of `moment`, whose period keys the caller gives.
#include <sqlite3.h>

#include <pqxx/pqxx>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/OpenStore.h"

struct Seed {
  int players = 0;
  int scores = 0;
  std::int64_t moment = 0;
  std::vector<std::string> periods;  // the day's, the week's, the month's
};

inline void SeedSqlite(const std::filesystem::path& file, const Seed& seed) {
  server::OpenStore("sqlite:" + file.string());
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + file.string());
  // Every statement takes the values it names (?1 to ?6); binding one it does not name does nothing.
  const auto bind = [&](sqlite3_stmt* statement) {
    sqlite3_bind_int64(statement, 1, seed.players);
    sqlite3_bind_int64(statement, 2, seed.scores);
    sqlite3_bind_int64(statement, 3, seed.moment);
    for (int i = 0; i < 3; ++i) sqlite3_bind_text(statement, 4 + i, seed.periods[i].c_str(), -1, SQLITE_TRANSIENT);
  };
  const char* statements[] = {
      "BEGIN",
      R"sql(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1)
            INSERT INTO profiles SELECT i, 'Gracz ' || i, 'gracz ' || i, 'Gracz ' || i,
                                        CASE i % 2 WHEN 0 THEN 'k' ELSE 'm' END, (i % 5) + 1 FROM n)sql",
      R"sql(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2)
            INSERT INTO submissions (seq, profile_id, score, started_at, ended_at, signature, accepted_at)
              SELECT i, (i % ?1) + 1, ((i * 7919) % 50 + 1) * 100, ?3 - 4000 - i, ?3 - 3000 - i, printf('%032x', i), ?3 - 60
              FROM n)sql",
      R"sql(INSERT INTO period_totals (period, profile_id, total, reached_seq)
              SELECT k.period, s.profile_id, SUM(s.score), MAX(s.seq)
              FROM submissions s, (SELECT ?4 AS period UNION ALL SELECT ?5 UNION ALL SELECT ?6) k
              GROUP BY k.period, s.profile_id)sql",
      "COMMIT",
  };
  for (const char* sql : statements) {
    sqlite3_stmt* statement = nullptr;
    bool done = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    if (done) bind(statement);
    done = done && sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    if (!done) {
      const std::string why = sqlite3_errmsg(db);
      sqlite3_close(db);
      throw std::runtime_error("seeding SQLite: " + why);
    }
  }
  sqlite3_close(db);
}

inline void SeedPostgres(const std::string& url, const Seed& seed) {
  server::OpenStore(url);
  pqxx::connection connection(url);
  pqxx::work work(connection);
  work.exec_params(R"sql(
    INSERT INTO profiles SELECT i::text, 'Gracz ' || i, 'gracz ' || i, 'Gracz ' || i,
                                CASE i % 2 WHEN 0 THEN 'k' ELSE 'm' END, ((i % 5) + 1)::text
    FROM generate_series(1, $1) i)sql",
                   seed.players);
  work.exec_params(R"sql(
    INSERT INTO submissions (profile_id, score, started_at, ended_at, signature, accepted_at)
      SELECT ((i % $2) + 1)::text, ((i * 7919) % 50 + 1) * 100, $3 - 4000 - i, $3 - 3000 - i, lpad(to_hex(i), 32, '0'), $3 - 60
      FROM generate_series(1::bigint, $1) i)sql",
                   seed.scores, seed.players, seed.moment);
  work.exec_params(R"sql(
    INSERT INTO period_totals (period, profile_id, total, reached_seq)
      SELECT k.period, s.profile_id, SUM(s.score), MAX(s.seq)
      FROM submissions s, unnest(ARRAY[$1, $2, $3]) AS k(period)
      GROUP BY k.period, s.profile_id)sql",
                   seed.periods[0], seed.periods[1], seed.periods[2]);
  work.commit();
  pqxx::nontransaction(connection).exec("VACUUM ANALYZE");
}

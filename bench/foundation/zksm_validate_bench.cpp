// Validating 10^4 parsed statements against a dictionary of 10^3 and 10^4
// objects (tables of a few columns, a synonym for every tenth, a stored
// function for every hundredth) held by the statement in hash tables: the
// validator's own cost (the walk, the scopes, the columns' tables, the
// rewrite rules with flag 0x80), which should grow no faster than the
// dictionary's lookups, ×11 at most for ×10 objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench_ratio.h"
#include "zkmm_message.h"
#include "zksm_entity.h"
#include "zksm_sql.h"
#include "zksm_sqlobject.h"

namespace {

struct Objects {
  std::unordered_set<std::string> tables, functions;
  std::unordered_map<std::string, std::string> synonyms;
  std::unordered_set<std::string> columns;  // "TABLE.COLUMN"
};

// Builds the dictionary for a count once and keeps it until the program ends, which lets
// statements hold plain pointers to it. A count of 1000 gives 10 functions, 90 synonyms, 900
// tables and 3600 columns.
const Objects& Dictionary(long count) {
  static std::unordered_map<long, std::unique_ptr<Objects>> made;
  auto& d = made[count];
  if (!d) {
    d = std::make_unique<Objects>();
    for (long i = 0; i < count; ++i) {
      const std::string t = "T" + std::to_string(i);
      // This test has to come before the one for 9, since 99 also ends in 9: i = 99 becomes
      // function F99, while i = 9 becomes synonym S9 for T8. A synonym's target ends in 8 and is
      // therefore always a table.
      if (i % 100 == 99) {
        d->functions.insert("F" + std::to_string(i));
      } else if (i % 10 == 9) {
        d->synonyms["S" + std::to_string(i)] = "T" + std::to_string(i - 1);
      } else {
        d->tables.insert(t);
        for (const char* c : {"ID", "SNAME", "PAY", "UNITNO"}) d->columns.insert(t + "." + c);
      }
    }
  }
  return *d;
}

// Answers the validator's lookups from an Objects it does not own, which must outlive the
// statement and its clones; a clone shares the same pointer.
class DictionarySql : public ZKSM_Sql {
 public:
  explicit DictionarySql(const Objects& objects) : objects_(&objects) {}
  DictionarySql(const DictionarySql& other) = default;
  ZKSM_Sql* Clone() const override { return new DictionarySql(*this); }
  long LookupObject(ZKSM_SqlObject& object) override {
    std::string name = object.ObjectName().Text();
    // Tries at most four names, so a ring of synonyms would end with 0. S9 misses on the first
    // turn, becomes T8 and is found on the second.
    for (int hops = 0; hops < 4; ++hops) {
      if (objects_->tables.count(name) || objects_->functions.count(name)) return 1;
      const auto it = objects_->synonyms.find(name);
      if (it == objects_->synonyms.end()) return 0;
      name = it->second;
    }
    return 0;
  }
  long ValidateEntity(ZKSM_Entity* entity, ZKSM_Entity* table) override {
    if (!entity) return 0;
    if (entity->IsColumnRef()) {
      if (!table) return 0;
      std::string name = table->Name().Text();
      // One step is enough here because synonyms point straight at tables: column PAY of S9 is
      // looked up as "T8.PAY".
      if (const auto it = objects_->synonyms.find(name); it != objects_->synonyms.end()) name = it->second;
      return objects_->columns.count(name + "." + entity->Name().Text()) ? 1 : 0;
    }
    ZKSM_SqlObject object;
    object.ObjectName(entity->Name());
    return LookupObject(object);
  }

 private:
  const Objects* objects_;
};

// Statement i names objects spread over the whole dictionary.
std::string Statement(long i, long objects) {
  // Both multipliers share no factor with 1000 or 10000, so successive i reach every number before
  // one repeats. With 1000 objects, i = 1 gives 919 for k = 0, hence S919, and 648 for k = 1,
  // hence T648.
  auto table = [&](long k) {
    long n = (i * 7919 + k * 104729) % objects;
    // A number ending in 99 belongs to a function, so 199 steps down to 198 and names table T198.
    if (n % 100 == 99) --n;
    return (n % 10 == 9 ? "S" : "T") + std::to_string(n);
  };
  const std::string a = table(0), b = table(1);
  switch (i % 4) {
    case 0:
      return "SELECT X.SNAME, Y.PAY FROM " + a + " X, " + b + " Y WHERE X.UNITNO = Y.UNITNO AND X.PAY BETWEEN 1 AND " +
             std::to_string(i);
    case 1:
      return "SELECT SNAME FROM " + a + " WHERE UNITNO IN (1, 2, 3) AND PAY = ANY (SELECT PAY FROM " + b + ")";
    case 2:
      return "UPDATE " + a + " SET PAY = PAY + 1 WHERE SNAME LIKE 'A%' AND ID = :ID";
    default:
      return "DELETE FROM " + a + " WHERE ID > ALL (10, 20) OR UNITNO = 5";
  }
}

// Parses all statements before the timed loop, so that only validation is measured. The number of
// statements stays at 10000 while the dictionary grows, which leaves the lookups as the part that
// can change.
void BM_Validate(benchmark::State& state) {
  const long objects = state.range(0), statements = 10000;
  const Objects& dictionary = Dictionary(objects);
  std::vector<std::unique_ptr<DictionarySql>> parsed;
  for (long i = 0; i < statements; ++i) {
    auto sql = std::make_unique<DictionarySql>(dictionary);
    sql->Statement(ZKST_String(Statement(i, objects)));
    sql->Parse(ZKST_String("sql_statement"), 1);
    sql->Flags(0x80);
    parsed.push_back(std::move(sql));
  }
  long failed = 0, valid = 0;
  for (auto _ : state) {
    failed = valid = 0;
    for (auto& sql : parsed) {
      try {
        // Each pass validates the same parsed objects again. An error is counted and the pass goes
        // on; any failure then marks the run as an error below.
        sql->Validate();
      } catch (const ZKSM_Error&) {
        ++failed;
      }
      valid += sql->ValidCount();
    }
    // Purging once a pass falls inside the timed loop, so its cost is part of the result.
    ZKMM_Message::Purge();
    benchmark::DoNotOptimize(valid);
  }
  if (failed) state.SkipWithError((std::to_string(failed) + " statements did not validate").c_str());
  state.counters["statements"] = static_cast<double>(statements);
  state.counters["tables"] = static_cast<double>(valid);
}
BENCHMARK(BM_Validate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// There is no peer to compare with, so the first list is empty and only the growth from 1000 to
// 10000 objects is given.
int main(int argc, char** argv) { return bench::Main(argc, argv, {}, {{"BM_Validate/10000", "BM_Validate/1000"}}); }

#include "app/site_run.h"

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/site_directory.h"
#include "app/site_index.h"
#include "app/site_names.h"
#include "bases/base_catalogue.h"
#include "common/text_sink.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/origin_tables_ahead.h"
#include "report/report.h"
#include "settings/area_list.h"
#include "stats/accumulate.h"
#include "stats/node_totals.h"
#include "walk/area_walk.h"

namespace arvelt {

namespace {

// One area of the site, from its reading to its adding to the node.
struct AreaWork {
  const AreaListEntry* entry = nullptr;
  std::string fileName;
  bool done = false;  // guarded by Site::mutex
  bool opened = false;
  AreaFigures figures;
  std::unique_ptr<RunTotals> totals;  // until added to the node's
  std::string writeError;             // the area's files could not be written
};

// The run's shared state, in one place.
struct Site {
  Site(const RunSettings& runSettings, const SiteDirectory& siteDirectory, std::size_t count)
      : settings(runSettings), directory(siteDirectory), areas(count) {}

  const RunSettings& settings;
  const SiteDirectory& directory;
  std::vector<AreaWork> areas;
  bool onTerminal = false;

  std::mutex mutex;
  std::condition_variable changed;
  std::size_t nextToRead = 0;  // guarded by mutex
  std::size_t added = 0;       // areas added to the node, in order; guarded by mutex
  std::size_t finished = 0;    // guarded by mutex
  std::size_t aheadLimit = 0;  // how far reading may run ahead of the adding
};

// "2,834": the figure with a comma between groups of three digits.
std::string withThousands(int64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  int lead = static_cast<int>(digits.size() % 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && static_cast<int>(i % 3) == lead % 3 && digits[0] != '-') out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// The processors this process may run on (taskset), at least one.
unsigned processorsToRunOn() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// Reads |work|'s area alone on this thread and writes its three files.
void readArea(Site& site, AreaWork& work) {
  const AreaListEntry& entry = *work.entry;
  // The page and the documents name the area by its tag.
  RunSettings settings = site.settings;
  settings.echoTag = entry.tag;
  settings.byArea = false;
  work.figures.tag = entry.tag;
  std::unique_ptr<MessageBase> base = createBase(entry.base);
  const BaseKind* kind = baseKindOf(entry.base);
  if (base == nullptr || !areaFilesPresent(entry.base) || base->open() == -1) {
    work.figures.opened = false;
    return;
  }
  work.opened = true;
  work.totals = std::make_unique<RunTotals>();
  WalkPlan plan;
  plan.pollsKeyboard = false;
  walkArea(*base, kind->stores, settings, plan, *work.totals);
  base.reset();
  work.figures = figuresOfArea(entry.tag, *work.totals);
  // The three reports draw the same origin tables.
  OriginTablesAhead origins(*work.totals, settings);
  sortUsers(*work.totals, settings);
  sortSubjects(*work.totals, settings);

  std::string page, document, text;
  {
    TextSink sink(&page);
    printHtmlReport(*work.totals, entry.base, settings, sink, &origins);
  }
  {
    TextSink sink(&document);
    printJsonReport(*work.totals, entry.base, settings, sink, &origins);
  }
  {
    // CP437, as an echo takes it for posting.
    TextSink sink(&text);
    printReport(*work.totals, *kind, settings, sink, &origins);
  }
  std::string error;
  if (!site.directory.writeFile(work.fileName + ".html", page, error) ||
      !site.directory.writeFile(work.fileName + ".json", document, error) ||
      !site.directory.writeFile(work.fileName + ".txt", text, error)) {
    work.writeError = error;
  }
}

void readAreas(Site& site) {
  for (;;) {
    std::size_t index;
    {
      std::unique_lock<std::mutex> lock(site.mutex);
      // Areas read but not yet added wait in memory: reading stays a few
      // areas ahead of the adding, not the whole node.
      site.changed.wait(lock, [&] {
        return site.nextToRead >= site.areas.size() ||
               site.nextToRead < site.added + site.aheadLimit;
      });
      if (site.nextToRead >= site.areas.size()) return;
      index = site.nextToRead++;
    }
    AreaWork& work = site.areas[index];
    readArea(site, work);
    std::lock_guard<std::mutex> lock(site.mutex);
    work.done = true;
    ++site.finished;
    if (!work.opened) {
      std::fprintf(stderr, "%s: Can't open area!\n", work.entry->tag.c_str());
    } else if (!work.writeError.empty()) {
      std::fprintf(stderr, "%s\n", work.writeError.c_str());
    } else if (site.onTerminal) {
      std::fprintf(stderr, "[%zu/%zu] %s  %s messages\n", site.finished, site.areas.size(),
                   work.entry->tag.c_str(), withThousands(work.figures.messages).c_str());
    }
    site.changed.notify_all();
  }
}

}  // namespace

int writeSite(const std::string& outDir, const std::string& listPath, const RunSettings& settings,
              unsigned threads) {
  AreaList list;
  std::string error;
  if (!readAreaList(listPath, list, error)) {
    std::fprintf(stderr, "%s", error.c_str());
    return SITE_NOT_WRITTEN;
  }
  if (list.areas.empty()) {
    std::fprintf(stderr, "%s: the list holds no area\n", listPath.c_str());
    return SITE_NOT_WRITTEN;
  }
  SiteDirectory directory;
  if (!directory.begin(outDir, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return SITE_NOT_WRITTEN;
  }

  Site site(settings, directory, list.areas.size());
  site.onTerminal = ::isatty(STDERR_FILENO) != 0;
  std::vector<std::string> tags;
  for (const AreaListEntry& entry : list.areas) tags.push_back(entry.tag);
  std::vector<std::string> names = siteFileNames(tags);
  for (std::size_t i = 0; i < site.areas.size(); ++i) {
    site.areas[i].entry = &list.areas[i];
    site.areas[i].fileName = names[i];
  }
  if (threads == 0) threads = processorsToRunOn();
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, site.areas.size()));
  site.aheadLimit = 2 * static_cast<std::size_t>(threads);

  std::vector<std::thread> readers;
  for (unsigned i = 0; i < threads; ++i) readers.emplace_back(readAreas, std::ref(site));

  // Each area's statistics are added to the node's in the list's order, as
  // arvelt2 areas adds them, and freed.
  RunTotals node;
  std::vector<SiteArea> index;
  bool written = true;
  bool allRead = true;
  for (std::size_t i = 0; i < site.areas.size(); ++i) {
    AreaWork& work = site.areas[i];
    {
      std::unique_lock<std::mutex> lock(site.mutex);
      site.changed.wait(lock, [&] { return work.done; });
    }
    if (work.opened) addAreaTotals(node, *work.totals);
    work.totals.reset();
    if (!work.writeError.empty()) written = false;
    if (!work.opened) allRead = false;
    index.push_back({work.figures, work.fileName});
    {
      std::lock_guard<std::mutex> lock(site.mutex);
      site.added = i + 1;
    }
    site.changed.notify_all();
  }
  for (std::thread& reader : readers) reader.join();
  if (!written) return SITE_NOT_WRITTEN;

  RunSettings nodeSettings = settings;
  nodeSettings.byArea = false;  // the index's table shows the areas
  OriginTablesAhead origins(node, nodeSettings);
  sortUsers(node, nodeSettings);
  sortSubjects(node, nodeSettings);
  BaseSelection selection;
  selection.baseType = AREA_LIST_LETTER;
  selection.basePath = listPath;
  std::string page, document;
  {
    TextSink sink(&page);
    printHtmlReport(node, selection, nodeSettings, sink, &origins);
  }
  {
    TextSink sink(&document);
    printJsonReport(node, selection, nodeSettings, sink, &origins);
  }
  if (!directory.writeFile("index.html", siteIndexPage(index, node.messageCount, page), error) ||
      !directory.writeFile(
          "index.json",
          siteIndexDocument(index, node.messageCount, listPath, document, settings.utf8Codepage),
          error) ||
      !directory.commit(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return SITE_NOT_WRITTEN;
  }
  return allRead ? SITE_WRITTEN : SITE_AREA_NOT_READ;
}

}  // namespace arvelt

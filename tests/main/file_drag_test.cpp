/*
 * Tests dragging files out of the app at three levels. The object tests call the data object and
 * the drop source directly and count references by hand. The FileDragOut tests install a scripted
 * backend as the drop target, call run_file_drag_out, then compare its stderr log with what the
 * backend recorded. The last two go through the start_file_drag command with an app that queues
 * main-thread work, so the test decides when the drag runs.
 */
#include <gtest/gtest.h>

#include <deque>

#include "commands/downloads.h"
#include "main/file_drag_objects.h"
#include "main/file_drag_out.h"
#include "platform/drop_files.h"
#include "support/test_support.h"

namespace kivo {
namespace {

using namespace platform;

// The caller holds the first reference and gives it up with release(). std::get throws if
// make_hdrop answers with anything but bytes, so a refused list fails the test here.
FileDragDataObject* data_object(const std::vector<std::string>& paths) {
  return new FileDragDataObject(std::get<std::vector<std::uint8_t>>(make_hdrop(paths)));
}

TEST(FileDragDataObject, OffersTheBlockOnlyAsGlobalMemory) {
  auto* data = data_object({"C:\\a.drx"});
  const auto block = std::get<std::vector<std::uint8_t>>(make_hdrop({"C:\\a.drx"}));
  struct Case {
    FormatEtc format;
    // Kept apart because they can differ: the query looks only at the clipboard format, while get
    // also wants the medium to be exactly global memory. A mask of kTymedHGlobal | kTymedIStream
    // passes the query but fails the get.
    HResult get, query;
  } cases[] = {
      {kDropFilesFormat, kSOk, kSOk},
      // Aspect and index are not looked at.
      {{kCfHdrop, nullptr, 4, 3, kTymedHGlobal}, kSOk, kSOk},
      {{kCfHdrop, nullptr, kDvAspectContent, -1, kTymedIStream}, kDvEFormatEtc, kSOk},
      {{kCfHdrop, nullptr, kDvAspectContent, -1, kTymedHGlobal | kTymedIStream}, kDvEFormatEtc,
       kSOk},
      {{kCfText, nullptr, kDvAspectContent, -1, kTymedHGlobal}, kDvEFormatEtc, kDvEFormatEtc},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a block left by an earlier success cannot satisfy the checks.
    StgMedium medium;
    EXPECT_EQ(data->get_data(c.format, medium), c.get) << c.format.tymed;
    EXPECT_EQ(data->query_get_data(c.format), c.query) << c.format.tymed;
    if (c.get == kSOk) {
      EXPECT_EQ(medium.tymed, kTymedHGlobal);
      EXPECT_EQ(medium.global, block);
    }
  }

  StgMedium medium;
  EXPECT_EQ(data->get_data_here(kDropFilesFormat, medium), kDvEFormatEtc);
  // Filled with non-default values, so the comparison with FormatEtc{} shows that the call resets
  // it even though it answers kENotImpl.
  FormatEtc canonical{kCfHdrop, &medium, 1, 2, 3};
  EXPECT_EQ(data->get_canonical_format_etc(kDropFilesFormat, canonical), kENotImpl);
  EXPECT_EQ(canonical, FormatEtc{});
  EXPECT_EQ(data->set_data(kDropFilesFormat, medium, true), kENotImpl);
  EXPECT_EQ(data->d_advise(), kENotImpl);
  EXPECT_EQ(data->d_unadvise(), kENotImpl);
  EXPECT_EQ(data->enum_d_advise(), kENotImpl);
  // The set direction lists the same format as the get direction, although set_data is refused.
  for (std::uint32_t dir : {kDataDirGet, kDataDirSet}) {
    std::vector<FormatEtc> formats;
    EXPECT_EQ(data->enum_format_etc(dir, formats), kSOk);
    EXPECT_EQ(formats, std::vector<FormatEtc>{kDropFilesFormat});
  }
  // A count of 0 shows that none of the calls above kept a reference.
  EXPECT_EQ(data->release(), 0u);
}

TEST(FileDragDataObject, EachGetHandsOutItsOwnCopyThatOutlivesTheDrag) {
  auto* data = data_object({"/a"});
  StgMedium first, second;
  ASSERT_EQ(data->get_data(kDropFilesFormat, first), kSOk);
  first.global.assign(first.global.size(), 0xEE);  // the receiver's copy is its own
  ASSERT_EQ(data->get_data(kDropFilesFormat, second), kSOk);
  // Still readable after the first copy was overwritten with 0xEE, so that write did not reach the
  // object's own block.
  EXPECT_EQ(read_drop_files(second.global), std::vector<std::string>{"/a"});

  // A target that keeps the object can read it after the creator let go.
  void* kept = nullptr;
  ASSERT_EQ(data->query_interface(InterfaceId::DataObject, &kept), kSOk);
  // query_interface raised the count from 1 to 2, so the creator's release leaves 1 and the object
  // lives on through `held`.
  EXPECT_EQ(data->release(), 1u);
  // A void pointer may only be cast back to the type it was made from, here the interface that was
  // asked for.
  auto* held = static_cast<DataObject*>(kept);
  StgMedium late;
  EXPECT_EQ(held->get_data(kDropFilesFormat, late), kSOk);
  EXPECT_EQ(late.global, second.global);
  EXPECT_EQ(held->release(), 0u);
}

TEST(FileDragObjects, AnswerOnlyTheirOwnInterfaces) {
  auto* data = data_object({});
  auto* source = new FileDragDropSource();
  // Starts non-null, so the nullptr check below proves that a refused query clears it.
  void* out = &out;
  EXPECT_EQ(data->query_interface(InterfaceId::DropSource, &out), kENoInterface);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(source->query_interface(InterfaceId::DataObject, &out), kENoInterface);
  EXPECT_EQ(source->query_interface(InterfaceId::Unknown, &out), kSOk);
  EXPECT_EQ(out, static_cast<DropSource*>(source));
  // The successful Unknown query added a reference, so two releases are needed to reach 0.
  EXPECT_EQ(source->release(), 1u);
  EXPECT_EQ(source->release(), 0u);
  EXPECT_EQ(data->add_ref(), 2u);
  EXPECT_EQ(data->release(), 1u);
  EXPECT_EQ(data->release(), 0u);
}

TEST(FileDragDropSource, EscapeCancelsAndReleasingTheLeftButtonDrops) {
  auto* source = new FileDragDropSource();
  // Escape is weighed first: with no button held it still cancels rather than drops. Otherwise
  // only the left button bit counts, so Shift and Control change nothing, and holding just the
  // right and middle buttons is a drop.
  struct Case {
    bool escape;
    std::uint32_t keys;
    HResult answer;
  } cases[] = {
      {true, kMkLButton, kDragDropSCancel},
      {true, 0, kDragDropSCancel},
      {false, kMkLButton, kSOk},
      {false, kMkLButton | kMkShift | kMkControl, kSOk},
      {false, 0, kDragDropSDrop},
      {false, kMkRButton | kMkMButton, kDragDropSDrop},
  };
  for (const auto& c : cases)
    EXPECT_EQ(source->query_continue_drag(c.escape, c.keys), c.answer) << c.escape << c.keys;
  for (std::uint32_t effect : {0u, 1u, 5u})
    EXPECT_EQ(source->give_feedback(effect), kDragDropSUseDefaultCursors);
  source->release();
}

// A backend that plays the drop target: it reads the data the way a target
// would and ends the drag as scripted.
class ScriptedBackend : public DragBackend {
 public:
  HResult init_result = kSOk;
  bool escape = false;
  std::uint32_t target_effect = kDropEffectCopy;

  int initialised = 0, uninitialised = 0;
  std::uint32_t allowed = 0;
  // Empty optional: no data was taken. An empty list inside it: a drop took place and carried no
  // paths.
  std::optional<std::vector<std::string>> dropped;
  std::vector<std::string> icons;  // what each drag was told to show

  HResult initialize() override {
    ++initialised;
    return init_result;
  }
  void uninitialize() override { ++uninitialised; }
  void set_drag_icon(const std::string& png_path) override { icons.push_back(png_path); }
  // Asks the source once with no keys held, so `escape` alone picks cancel or drop. `effect` is
  // written only on a drop; after a cancel the caller's starting value stands, which the log must
  // show as 0.
  HResult do_drag_drop(DataObject& data, DropSource& source, std::uint32_t allowed_effects,
                       std::uint32_t& effect) override {
    allowed = allowed_effects;
    const HResult hr = source.query_continue_drag(escape, 0);
    if (hr == kDragDropSDrop) {
      StgMedium medium;
      if (data.get_data(kDropFilesFormat, medium) == kSOk) dropped = read_drop_files(medium.global);
      effect = target_effect;
    }
    return hr;
  }
};

class FileDragOut : public ::testing::Test {
 protected:
  void SetUp() override { install_drag_backend(backend); }
  // Removes the backend so that no later test drags through it. The fixture's own shared_ptr keeps
  // the counters readable until then.
  void TearDown() override { install_drag_backend(nullptr); }

  // Runs one drag and returns the text after the marker of each drag_out log line, in order.
  std::vector<std::string> drag_log(const std::vector<std::string>& paths) {
    testing::internal::CaptureStderr();
    run_file_drag_out(paths);
    const std::string out = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    std::size_t at = 0;
    while ((at = out.find("] drag_out | ", at)) != std::string::npos) {
      // Steps over the 13 characters of the marker, which also moves the search on. A last line
      // with no newline is taken to its end.
      at += 13;
      lines.push_back(out.substr(at, out.find('\n', at) - at));
    }
    return lines;
  }

  std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
};

TEST_F(FileDragOut, CompletedCopyLogsDropWithCopyEffect) {
  EXPECT_EQ(drag_log({"/a.drx", "/b c.drx"}),
            (std::vector<std::string>{"start invoked paths=2 first=/a.drx",
                                      "DoDragDrop hr=HRESULT(0x00040100) effect=1"}));
  EXPECT_EQ(backend->dropped, (std::vector<std::string>{"/a.drx", "/b c.drx"}));
  EXPECT_EQ(backend->allowed, kDropEffectCopy);
  EXPECT_EQ(backend->initialised, 1);
  EXPECT_EQ(backend->uninitialised, 1);
}

TEST_F(FileDragOut, EscapeLogsCancelWithNoEffect) {
  backend->escape = true;
  // The result is the last line logged, after the start line and any skipped paths.
  EXPECT_EQ(drag_log({"/a.drx"}).back(), "DoDragDrop hr=HRESULT(0x00040101) effect=0");
  EXPECT_FALSE(backend->dropped);
}

TEST_F(FileDragOut, EmptyListStillDrags) {
  EXPECT_EQ(drag_log({}), (std::vector<std::string>{"start invoked paths=0 first=",
                                                    "DoDragDrop hr=HRESULT(0x00040100) effect=1"}));
  // A list with no entries, not an empty optional: the target did fetch the block.
  EXPECT_EQ(backend->dropped, std::vector<std::string>{});
}

TEST_F(FileDragOut, PathsThatWouldBreakTheListAreSkippedAndLogged) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded U+0000; a plain literal would end there and pass the valid
  // path "/a". Indexes in the log count positions in the given list, so the skipped ones are 0 and
  // 2 around the kept "/c".
  const auto lines = drag_log({"/a\0/b"s, "/c", ""});
  EXPECT_EQ(lines.at(1), "skipped path index=0: empty or holding U+0000");
  EXPECT_EQ(lines.at(2), "skipped path index=2: empty or holding U+0000");
  EXPECT_EQ(backend->dropped, std::vector<std::string>{"/c"});
}

TEST_F(FileDragOut, FailedInitialisationDragsButIsNotUndone) {
  backend->init_result = kEUnexpected;
  EXPECT_EQ(drag_log({"/a"}).back(), "DoDragDrop hr=HRESULT(0x00040100) effect=1");
  EXPECT_EQ(backend->initialised, 1);
  // Only a successful initialize() may be paired with uninitialize(), though the drag itself went
  // ahead.
  EXPECT_EQ(backend->uninitialised, 0);
}

TEST_F(FileDragOut, WithoutAWindowSystemTheDragFailsInTheLogOnly) {
  install_drag_backend(nullptr);
  // run_file_drag_out returns normally, so the log line is where the failure shows.
  EXPECT_EQ(drag_log({"/a"}).back(), "DoDragDrop hr=HRESULT(0x8000FFFF) effect=0");
}

// Queues main-thread work instead of running it, like the real shell.
class QueuingApp : public test::FakeApp {
 public:
  using test::FakeApp::FakeApp;
  void run_on_main(std::function<void()> work) override { queue.push_back(std::move(work)); }
  std::deque<std::function<void()>> queue;
};

TEST_F(FileDragOut, CommandRepliesNullBeforeTheDragRuns) {
  QueuingApp app;
  const Reply r = test::call_command("start_file_drag", {{"paths", {"/x.drx"}}}, &app);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.value, nullptr);
  // Must hold before front() is called, which is undefined on an empty deque.
  ASSERT_EQ(app.queue.size(), 1u);
  EXPECT_FALSE(backend->dropped);
  app.queue.front()();
  EXPECT_EQ(backend->dropped, std::vector<std::string>{"/x.drx"});

  const Reply bad = test::call_command("start_file_drag", {{"paths", "/x.drx"}}, &app);
  EXPECT_EQ(bad.error, "invalid args `paths` for command `start_file_drag`: invalid type: string "
                       "\"/x.drx\", expected a sequence");
  // Still 1 because the first job was run but not popped; the refused call added nothing.
  EXPECT_EQ(app.queue.size(), 1u);
}

// The page may name a picture for the drag; only its own saved preview is
// loaded, so the page cannot make the shell open other files.
TEST_F(FileDragOut, ShowsOnlyThePreviewFileAsTheIcon) {
  test::TempDir root;
  QueuingApp app(root.path());
  // Derived from the app, so it has to come from the same one that receives the command. No file
  // is written there: the match is on the path alone.
  const std::string preview = drag_preview_path(app);
  struct Case {
    Json args;
    std::string icon;
  } cases[] = {
      {{{"paths", {"/x.drx"}}, {"icon", preview}}, preview},
      {{{"paths", {"/x.drx"}}, {"icon", "/etc/passwd"}}, ""},
      {{{"paths", {"/x.drx"}}, {"icon", nullptr}}, ""},
      {{{"paths", {"/x.drx"}}}, ""},
  };
  for (const auto& c : cases) {
    // Icons are appended, so clearing them lets the check below demand exactly one call per drag,
    // with an empty path when no icon is accepted.
    backend->icons.clear();
    ASSERT_TRUE(test::call_command("start_file_drag", c.args, &app).ok) << c.args.dump();
    app.queue.front()();
    // Leaves the next case's job at the front, and lets the final check show that the bad call
    // queued nothing.
    app.queue.pop_front();
    EXPECT_EQ(backend->icons, std::vector<std::string>{c.icon}) << c.args.dump();
  }
  // A wrong type is an error, unlike a foreign path, which is dropped while the drag goes on.
  const Reply bad = test::call_command("start_file_drag", {{"paths", {"/x.drx"}}, {"icon", 3}}, &app);
  EXPECT_EQ(bad.error, "invalid args `icon` for command `start_file_drag`: invalid type: integer `3`, expected a string");
  EXPECT_TRUE(app.queue.empty());
}

}  // namespace
}  // namespace kivo

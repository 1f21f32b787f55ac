// The per-thread runtime context: bump allocation at the buffer limits, marks, the simple-string
// position, buffer lifecycle and the function-name stack across the error path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "source/context.h"
#include "source/messages.h"

namespace {

std::vector<std::pair<int, std::string>> messages;
void Capture(const char* text, int, int level) { messages.emplace_back(level, text); }

class Context : public ::testing::Test {
 protected:
  void SetUp() override {
    RuntimeBuffersFreeCurrent();
    messages.clear();
    RuntimeSetMessageSink(&Capture);
  }
  void TearDown() override {
    RuntimeSectionReset();
    RuntimeSetMessageSink(nullptr);
  }
};

// Guards the strict end test: 499,999 doubles fit into an empty buffer, 500,000 do not, and the
// failure goes through the assert with the buffer's texts.
TEST_F(Context, RealBufferLimit) {
  double* block = RealbufferAlloc(RealbufferSize - 1);
  EXPECT_NE(block, nullptr);
  MarkResetAll();
  EXPECT_THROW(RealbufferAlloc(RealbufferSize), ModelError);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), std::make_pair(2, std::string("currentMark.place.Realbuffer<EndRealbuffer")));
  EXPECT_NE(messages[2].second.find("Out of memory for reals"), std::string::npos);
}

// Guards the persistent areas: their own limits and condition texts, and positions that no
// reset of the thread's marks moves back.
TEST_F(Context, PersistentAreas) {
  struct Case {
    char* (*alloc)(int);
    int size;
    const char* condition;
    const char* message;
  };
  const Case cases[] = {
      {[](int n) { return reinterpret_cast<char*>(RealbufferNonAlloc(n)); }, RealbufferNonSize,
       "currentMarkNon.place.Realbuffer<EndRealbufferNon", "Out of memory for reals"},
      {[](int n) { return reinterpret_cast<char*>(IntegerbufferNonAlloc(n)); },
       IntegerbufferNonSize, "currentMarkNon.place.Integerbuffer<EndIntegerbufferNon",
       "Out of memory for integers"},
      {[](int n) { return reinterpret_cast<char*>(SizebufferNonAlloc(n)); }, SizebufferNonSize,
       "currentMarkNon.place.Sizebuffer<EndSizebufferNon", "Out of memory for array dimensions"},
      {[](int n) { return reinterpret_cast<char*>(StringbufferNonAlloc(n)); },
       StringbufferNonSize, "currentMarkNon.place.Stringbuffer<EndStringbufferNon",
       "Out of memory for strings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    messages.clear();
    EXPECT_THROW(c.alloc(c.size), ModelError);
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.front().second, c.condition);
    EXPECT_NE(messages[2].second.find(c.message), std::string::npos) << messages[2].second;
    char* first = c.alloc(1);
    char* next = c.alloc(0);
    EXPECT_GT(next, first);
    RuntimeSectionReset();
    MarkResetAll();
    EXPECT_EQ(c.alloc(0), next) << "marks do not move the persistent positions";
  }
}

// Guards the other buffers' limits and texts, and that a negative count never wraps a pointer.
TEST_F(Context, TypedBufferLimitsAndNegativeCounts) {
  struct Case {
    int (*alloc)(int);
    int size;
    const char* condition;
  };
  const Case cases[] = {
      {[](int n) { return IntegerbufferAlloc(n) != nullptr ? 1 : 0; }, IntegerbufferSize,
       "currentMark.place.Integerbuffer<EndIntegerbuffer"},
      {[](int n) { return SizebufferAlloc(n) != nullptr ? 1 : 0; }, SizebufferSize,
       "currentMark.place.Sizebuffer<EndSizebuffer"},
      {[](int n) { return StringbufferAlloc(n) != nullptr ? 1 : 0; }, StringbufferSize,
       "currentMark.place.Stringbuffer<EndStringbuffer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    MarkResetAll();
    EXPECT_EQ(c.alloc(c.size - 1), 1);
    MarkResetAll();
    messages.clear();
    EXPECT_THROW(c.alloc(c.size), ModelError);
    EXPECT_EQ(messages.front().second, c.condition);
    MarkResetAll();
    EXPECT_THROW(c.alloc(-1), ModelError);
  }
}

// Guards zero-size allocation, release to the base without a MarkGet, and MarkSet restoring a
// place above the released one.
TEST_F(Context, Marks) {
  double* base = RealbufferAlloc(0);
  EXPECT_EQ(RealbufferAlloc(0), base);
  RealbufferAlloc(10);
  MarkRelease();
  EXPECT_EQ(RealbufferAlloc(0), base) << "release without MarkGet goes back to the base";

  Mark outer;
  MarkGet(&outer);
  double* a = RealbufferAlloc(5);
  Mark inner;
  MarkGet(&inner);
  RealbufferAlloc(7);
  MarkRelease();
  EXPECT_EQ(RealbufferAlloc(0), a + 5);
  MarkSet(&outer);
  EXPECT_EQ(RealbufferAlloc(0), base);
  Mark later = inner;
  later.place[RealBuf] = reinterpret_cast<char*>(a + 12);
  MarkSet(&later);
  EXPECT_EQ(RealbufferAlloc(0), a + 12);
}

// Guards the simple-string position: null is ignored; keeping a string copies it down only when
// it lies in the released part.
TEST_F(Context, StringMarks) {
  char* m = StringMarkGet();
  StringMarkSet(nullptr);
  EXPECT_EQ(StringMarkGet(), m);
  std::strcpy(m + 20, "kept");
  StringMarkSet(m + 30);
  const char* kept = StringMarkSetKeep(m + 20, m);
  EXPECT_EQ(kept, m);
  EXPECT_STREQ(kept, "kept");
  EXPECT_EQ(StringMarkGet(), m + 5);
  const char* literal = "literal";
  EXPECT_EQ(StringMarkSetKeep(literal, m), literal);
  EXPECT_EQ(StringMarkGet(), m);
}

// Guards the lifecycle: freed buffers come back fresh and zero-filled on next use.
TEST_F(Context, FreedBuffersComeBackZeroFilled) {
  double* p = RealbufferAlloc(4);
  p[0] = 42;
  RuntimeBuffersFreeCurrent();
  EXPECT_EQ(RuntimeContextGet()->EndRealbuffer, nullptr);
  Mark m;
  MarkGet(&m);
  EXPECT_NE(RuntimeContextGet()->EndRealbuffer, nullptr);
  EXPECT_EQ(RealbufferAlloc(4)[0], 0.0);
}

// Guards the function-name stack across a failure inside nested compiled functions: the report
// lists the names innermost first, ending with the call text; afterwards the stack is empty.
TEST_F(Context, ErrorReportListsAndEmptiesTheStack) {
  RuntimeContext* context = RuntimeContextGet();
  context->callEntry.name = "Outer(a, b)";
  context->callEntry.next = nullptr;
  context->functionStack = &context->callEntry;
  try {
    FunctionScope outer("Lib.Outer");
    FunctionScope inner("Lib.Inner");
    RuntimeAssert(0, "x > 0", "x must be positive");
    FAIL() << "the assert must not return";
  } catch (const ModelError& e) {
    EXPECT_EQ(e.value, 1);
  }
  std::vector<std::string> texts;
  for (auto& m : messages) texts.push_back(m.second);
  const std::vector<std::string> expected = {
      "x > 0", "The following error was detected at time: 0", "x must be positive",
      "The stack of functions is:", "Lib.Inner", "Lib.Outer", "Outer(a, b)"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(context->functionStack, nullptr);
  RuntimeSectionReset();
  EXPECT_EQ(context->functionStack, nullptr);
  EXPECT_EQ(context->callFlag, 0);
}

// Guards that a normal exit of a compiled function restores the caller's stack, marks and flag.
TEST_F(Context, FunctionScopeRestoresOnNormalExit) {
  RuntimeContext* context = RuntimeContextGet();
  double* before = RealbufferAlloc(0);
  context->callFlag = 7;
  {
    FunctionScope scope("Lib.F");
    EXPECT_STREQ(context->functionStack->name, "Lib.F");
    context->callFlag = 0;
    RealbufferAlloc(100);
  }
  EXPECT_EQ(context->functionStack, nullptr);
  EXPECT_EQ(context->callFlag, 7);
  EXPECT_EQ(RealbufferAlloc(0), before);
}

// Guards that each thread has its own context and buffers.
TEST_F(Context, ThreadsHaveTheirOwnContext) {
  RuntimeContext* mine = RuntimeContextGet();
  // Taken before the other thread's buffers exist: the other thread's are freed when it ends,
  // and their place may be given to a later allocation of this thread.
  double* myBlock = RealbufferAlloc(0);
  RuntimeContext* other = nullptr;
  double* otherBlock = nullptr;
  std::thread([&] {
    other = RuntimeContextGet();
    otherBlock = RealbufferAlloc(1);
  }).join();
  EXPECT_NE(other, mine);
  EXPECT_NE(otherBlock, myBlock);
}

}  // namespace

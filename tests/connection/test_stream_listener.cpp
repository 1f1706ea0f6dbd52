// The stream probe's listening classifier, over reads and the time they arrived.
#include "connection/SensorProbe.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// One table row: a name for the trace, the reads in order with their arrival times, and the state
// the listener must reach after the last read.
struct ListenCase {
    const char* name;
    std::vector<std::pair<QByteArray, int64_t>> reads; // what came, ms since listening began
    StreamListener::State state;
};

// As the rows show, a frame is a run of exactly five digits ended by CR, even across reads and
// after noise. A sixth digit spoils the run, but five fresh digits after it still make a frame. A
// master letter (A, B, C and E are tried) ends listening unless a CR follows it. The limit falls
// between 1000 and 1001 ms, and a read past it gives TimeOver unless it completes a frame.
TEST(StreamListener, ClassifiesReadsTable) {
    const QByteArray cr("\r");
    const ListenCase cases[] = {
        {"five digits and CR", {{"12345\r", 5}}, StreamListener::Frame},
        {"frame after noise", {{"\n\r?12345\r", 5}}, StreamListener::Frame},
        {"frame split across reads", {{"123", 5}, {"", 8}, {"45\r", 12}}, StreamListener::Frame},
        {"CR alone in the next read", {{"12345", 5}, {cr, 9}}, StreamListener::Frame},
        {"six digits and CR is no frame", {{"123456\r", 5}}, StreamListener::Nothing},
        {"four digits and CR is no frame", {{"1234\r", 5}}, StreamListener::Nothing},
        {"a digit after five starts a new run",
         {{"123456", 5}, {"12345\r", 9}},
         StreamListener::Frame},
        {"seventh digit counts one", {{"1234567\r", 5}}, StreamListener::Nothing},
        {"LF in place of CR", {{"12345\n", 5}}, StreamListener::Nothing},
        {"master letter", {{"B", 5}}, StreamListener::Master},
        {"each master letter", {{"xxE", 5}}, StreamListener::Master},
        {"F is no master letter", {{"F", 5}}, StreamListener::Nothing},
        {"lower case is no master letter", {{"b", 5}}, StreamListener::Nothing},
        {"master letter then CR", {{"B\r", 5}}, StreamListener::Nothing},
        {"digits keep a master letter", {{"C12", 5}}, StreamListener::Master},
        {"digits then master letter", {{"123A", 5}}, StreamListener::Master},
        {"quiet until the limit", {{"", 500}, {"", 1000}}, StreamListener::Nothing},
        {"quiet past the limit", {{"", 500}, {"", 1001}}, StreamListener::TimeOver},
        {"noise past the limit", {{"zz", 1200}}, StreamListener::TimeOver},
        {"master letter in the read past the limit", {{"B", 1001}}, StreamListener::TimeOver},
        {"frame completed in the read past the limit",
         {{"123", 900}, {"45\r", 1001}},
         StreamListener::Frame},
        {"part frame at the limit", {{"1234", 1001}}, StreamListener::TimeOver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamListener listener;
        for (const auto& [bytes, ms] : c.reads) {
            // finished must still be false before every read, so each case reaches its final state
            // only with its last read and never earlier.
            EXPECT_FALSE(listener.finished());
            listener.examine(bytes, ms);
        }
        EXPECT_EQ(listener.state(), c.state);
        // finished is true exactly for the three ending states; Nothing means the listener is
        // still waiting.
        EXPECT_EQ(listener.finished(), c.state == StreamListener::Frame ||
                                           c.state == StreamListener::Master ||
                                           c.state == StreamListener::TimeOver);
    }
}

TEST(StreamListener, FinishedListenerIgnoresLaterReads) {
    StreamListener listener;
    listener.examine("12345\r", 5);
    // This read comes past the time limit and holds a master letter, yet the state stays Frame, so
    // neither Master nor TimeOver replaces a finished result.
    listener.examine("B", 1500);
    EXPECT_EQ(listener.state(), StreamListener::Frame);
}

} // namespace

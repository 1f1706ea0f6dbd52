/*
 * Holds the strip chart's traces of time-sorted points and its settings, and turns them into
 * screen polylines. Setters refuse out-of-range or non-finite values and return whether they took
 * them. AddPoint keeps each trace sorted, tracks the latest time across all traces, and calls
 * prune so only points within one span of it, plus one earlier point, remain. WindowStart places
 * the visible window: scrolling keeps its end at the latest time, while sweeping moves it a whole
 * span at a time. Polylines maps points to pixels with xOf and yOf and thins them per pixel column
 * with ColumnReducer.
 */
#include "ui/StripChartModel.h"

#include <algorithm>
#include <cmath>

namespace {

// A trace whose points all share one time would grow without the span's bound.
constexpr size_t kMaxPointsPerTrace = size_t(1) << 20;

// These are the default colours, indexed by trace number.
const QColor kDefaultColors[StripChartModel::Traces] = {
    QColor(255, 0, 0),   QColor(0, 128, 0),  QColor(0, 0, 255),   QColor(255, 0, 255),
    QColor(0, 128, 128), QColor(128, 64, 0), QColor(128, 0, 128), QColor(0, 0, 0)};

} // namespace

StripChartModel::StripChartModel() {
    for (int t = 0; t < Traces; ++t) {
        colors_[t] = kDefaultColors[t];
        styles_[t] = 1;
    }
}

bool StripChartModel::setCurrentTrace(int trace) {
    if (!validTrace(trace))
        return false;
    // current_ selects which trace setTraceColor and setTraceStyle change.
    current_ = trace;
    return true;
}

void StripChartModel::setTraceColor(const QColor& color) {
    if (color.isValid())
        colors_[current_] = color;
}

void StripChartModel::setTraceStyle(int style) {
    // The style is not checked; any integer is stored.
    styles_[current_] = style;
}

QColor StripChartModel::TraceColor(int trace) const {
    // An out-of-range trace gives an invalid colour, and style 0 below.
    return validTrace(trace) ? colors_[trace] : QColor();
}

int StripChartModel::TraceStyle(int trace) const {
    return validTrace(trace) ? styles_[trace] : 0;
}

bool StripChartModel::setSpan(double span) {
    // Zero, negative, infinite and NaN spans are refused. Pruning follows because a shorter span
    // leaves more points outside the window.
    if (!std::isfinite(span) || !(span > 0))
        return false;
    span_ = span;
    prune();
    return true;
}

bool StripChartModel::setSweepMode(int mode) {
    // Only 0 (scrolling) and 1 (sweeping) are accepted.
    if (mode != 0 && mode != 1)
        return false;
    sweepMode_ = mode;
    return true;
}

bool StripChartModel::setGridLines(int lines) {
    // 1 to 100 grid lines are accepted.
    if (lines < 1 || lines > 100)
        return false;
    gridLines_ = lines;
    return true;
}

static bool usablePair(double lo, double hi) {
    // A finite difference is required too, so a pair like -DBL_MAX..DBL_MAX, whose span overflows,
    // cannot reach yOf's division.
    return std::isfinite(lo) && std::isfinite(hi) && lo < hi && std::isfinite(hi - lo);
}

bool StripChartModel::setRange(double minValue, double maxValue) {
    if (!usablePair(minValue, maxValue))
        return false;
    min_[0] = minValue;
    max_[0] = maxValue;
    return true;
}

bool StripChartModel::setRange2(double minValue, double maxValue) {
    if (!usablePair(minValue, maxValue))
        return false;
    min_[1] = minValue;
    max_[1] = maxValue;
    return true;
}

void StripChartModel::AddPoint(double value, double time, int trace) {
    if (!validTrace(trace) || !std::isfinite(value) || !std::isfinite(time))
        return;
    std::deque<StripPoint>& points = points_[trace];
    // Appending is the common case; an equal time goes after the existing points.
    if (points.empty() || points.back().time <= time) {
        points.push_back({time, value});
    } else {
        // upper_bound places the point after every point with the same time, so equal times keep
        // their arrival order: adding 3 to 1,3,3,5 puts it after the second 3.
        const auto at = std::upper_bound(points.begin(), points.end(), time,
                                         [](double t, const StripPoint& p) { return t < p.time; });
        points.insert(at, {time, value});
    }
    // latest_ only moves forward; a late, older point never pulls the window back.
    if (!any_ || time > latest_)
        latest_ = time;
    any_ = true;
    // When the cap is exceeded, the oldest point of this trace is dropped.
    if (points.size() > kMaxPointsPerTrace)
        points.pop_front();
    // All traces are pruned because latest_ may have advanced for all of them.
    prune();
}

void StripChartModel::Clear() {
    for (auto& points : points_)
        points.clear();
    latest_ = 0;
    // With any_ false, the next AddPoint sets latest_ whatever its time.
    any_ = false;
}

const std::deque<StripPoint>& StripChartModel::Points(int trace) const {
    // An invalid trace gets a shared empty deque, so a reference can always be returned.
    static const std::deque<StripPoint> none;
    return validTrace(trace) ? points_[trace] : none;
}

bool StripChartModel::Empty() const {
    return !any_;
}

void StripChartModel::prune() {
    if (!any_)
        return;
    // Keep one point at or before the oldest time shown, so its line enters from the edge.
    const double oldest = latest_ - span_;
    for (auto& points : points_) {
        // With latest 10 and span 4, oldest is 6. For times 3,5,7, the 3 is removed because the
        // next point, 5, is at or before 6; then 7 is past 6, so 5 stays to lead into the window.
        while (points.size() >= 2 && points[1].time <= oldest)
            points.pop_front();
    }
}

double StripChartModel::WindowStart() const {
    if (sweepMode_ == 1) {
        // With span 10 and latest 25, k is 2 and the window is 20..30. With latest 20, k is 2 and
        // drops to 1, so the window is 10..20, ending at that point.
        double k = std::floor(latest_ / span_);
        if (k > 0 && latest_ == k * span_)
            k -= 1; // a point at the end of a sweep closes that sweep
        const double start = k * span_;
        // If the multiple overflows, the scrolling window below is used instead.
        if (std::isfinite(start) && std::isfinite(start + span_))
            return start;
    }
    // Scrolling ends the window at the latest time but never starts it before 0: latest 3 with
    // span 10 gives 0..10, and latest 25 gives 15..25.
    return std::max(latest_, span_) - span_;
}

double StripChartModel::WindowEnd() const {
    return WindowStart() + span_;
}

double StripChartModel::SweepPosition() const {
    if (!any_)
        return 0;
    const double p = (latest_ - WindowStart()) / span_;
    // The position is a fraction of the span, clamped to 0..1, and a non-finite result counts as a
    // full sweep.
    return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 1.0;
}

double StripChartModel::xOf(double time, const QRectF& plot) const {
    const double start = WindowStart();
    // Times map linearly across the plot width, from the window start to its end.
    return plot.left() + (time - start) / span_ * plot.width();
}

double StripChartModel::yOf(double value, const QRectF& plot) const {
    // Values are scaled by the first range only; setRange's check keeps this divisor positive and
    // finite.
    const double f = (value - min_[0]) / (max_[0] - min_[0]);
    const double y = plot.bottom() - f * plot.height();
    // Far outside values are drawn at the edge of what the clip shows, never at huge places.
    return std::clamp(y, plot.top() - plot.height(), plot.bottom() + plot.height());
}

namespace {

// Gathers the points of one run into at most four per pixel column: the first, the lowest and
// the highest (in the order they came) and the last.
class ColumnReducer {
public:
    explicit ColumnReducer(double left) : left_(left) {}

    void add(const QPointF& p) {
        // The column is the whole-pixel offset from the plot's left edge; points must come in x
        // order, since a column closed once is never reopened.
        const double column = std::floor(p.x() - left_);
        if (open_ && column != column_)
            flush();
        ++seq_;
        if (!open_) {
            open_ = true;
            column_ = column;
            // The first point of a column starts all four slots.
            first_ = low_ = high_ = last_ = p;
            lowSeq_ = highSeq_ = seq_;
            return;
        }
        if (p.y() > low_.y()) { // a larger y is lower on the screen
            low_ = p;
            lowSeq_ = seq_;
        }
        if (p.y() < high_.y()) {
            high_ = p;
            highSeq_ = seq_;
        }
        last_ = p;
    }

    QPolygonF take() {
        flush();
        QPolygonF out;
        // Swapping hands over the line and leaves the reducer empty.
        out.swap(line_);
        return out;
    }

private:
    void push(const QPointF& p) {
        // Exact repeats are skipped, so a column with one point adds one point, not four.
        if (line_.isEmpty() || line_.back() != p)
            line_.append(p);
    }
    void flush() {
        if (!open_)
            return;
        push(first_);
        // The low and high points go out in arrival order, keeping the line's shape: y values 5,
        // 9, 2, 6 in one column give 5, 9, 2, 6.
        push(lowSeq_ < highSeq_ ? low_ : high_);
        push(lowSeq_ < highSeq_ ? high_ : low_);
        push(last_);
        open_ = false;
    }

    double left_;
    bool open_ = false;
    double column_ = 0;
    long long seq_ = 0, lowSeq_ = 0, highSeq_ = 0;
    QPointF first_, low_, high_, last_;
    QPolygonF line_;
};

} // namespace

std::vector<QPolygonF> StripChartModel::Polylines(int trace, const QRectF& plot) const {
    std::vector<QPolygonF> lines;
    // An invalid trace or an empty plot gives no lines.
    if (!validTrace(trace) || plot.width() <= 0 || plot.height() <= 0)
        return lines;
    const std::deque<StripPoint>& points = points_[trace];
    if (points.empty())
        return lines;
    const double start = WindowStart();
    const double end = start + span_;

    // The current run: points from just before the window's start to its end.
    ColumnReducer current(plot.left());
    for (size_t i = 0; i < points.size(); ++i) {
        const StripPoint& p = points[i];
        // Points are sorted, so nothing after the first one past the end can be shown.
        if (p.time > end)
            break;
        const bool beforeStart = p.time < start;
        // Before the start, scrolling keeps only the last such point so the line enters from the
        // left edge; sweeping skips them all, because they belong to the previous sweep.
        if (beforeStart &&
            (sweepMode_ == 1 || (i + 1 < points.size() && points[i + 1].time < start)))
            continue;
        current.add(QPointF(xOf(p.time, plot), yOf(p.value, plot)));
    }
    QPolygonF line = current.take();
    if (!line.isEmpty())
        lines.push_back(line);

    // Sweeping: what is left of the previous sweep, right of the sweep's place.
    if (sweepMode_ == 1) {
        // sweepX is how far the current sweep has reached, in pixels.
        const double sweepX = plot.left() + SweepPosition() * plot.width();
        const double gap = 4;
        ColumnReducer previous(plot.left());
        for (const StripPoint& p : points) {
            // Only points of the previous sweep, which lie before the start, are considered here.
            if (p.time >= start)
                break;
            // Each earlier point is shifted one span right to its place in the previous sweep;
            // only those more than 4 pixels right of the sweep line are kept, leaving a gap ahead
            // of it.
            const double x = xOf(p.time + span_, plot);
            if (x > sweepX + gap)
                previous.add(QPointF(x, yOf(p.value, plot)));
        }
        QPolygonF rest = previous.take();
        if (!rest.isEmpty())
            lines.push_back(rest);
    }
    return lines;
}

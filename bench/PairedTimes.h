// PairedTimes.h - a query's time as a multiple of a reference timed beside it.
//
// Absolute times drift on a shared machine, so each benchmark iteration
// times the query and its reference back to back (alternating which goes
// first) and keeps their ratio; the counters report the median ratio and the
// median reference time, which a stall in one iteration does not move.
// runBesideTwo() times a query beside two references at once, for a query
// whose ratio is reported against both.
//
// Threads: one benchmark thread.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

// Returns the seconds that `work` took.
template <class Work>
double secondsOf(Work&& work)
{
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

class PairedTimes {
public:
    // Times `query` and `reference` once each, in alternating order, keeps
    // their ratio and returns the query's seconds.
    template <class Query, class Reference>
    double run(Query&& query, Reference&& reference)
    {
        double queryTime = 0;
        double referenceTime = 0;
        if (m_ratios.size() % 2 == 0) {
            referenceTime = secondsOf(reference);
            queryTime = secondsOf(query);
        } else {
            queryTime = secondsOf(query);
            referenceTime = secondsOf(reference);
        }
        add(queryTime, referenceTime);
        return queryTime;
    }

    // Times `query`, `first` and `second` once each, starting with a
    // different one from call to call; keeps the query's ratio to `first`
    // here and to `second` in `besideSecond`, and returns the query's
    // seconds.
    template <class Query, class First, class Second>
    double runBesideTwo(PairedTimes& besideSecond, Query&& query, First&& first, Second&& second)
    {
        double times[3] = {0, 0, 0};
        const std::size_t start = m_ratios.size() % 3;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t which = (start + i) % 3;
            times[which] = which == 0 ? secondsOf(query) : which == 1 ? secondsOf(first) : secondsOf(second);
        }
        add(times[0], times[1]);
        besideSecond.add(times[0], times[2]);
        return times[0];
    }

    void add(double queryTime, double referenceTime)
    {
        m_ratios.push_back(queryTime / referenceTime);
        m_references.push_back(referenceTime);
    }

    // Sets the counter `ratioName` to the median ratio and `referenceName`
    // to the median reference time in milliseconds.
    void report(benchmark::State& state, const std::string& ratioName, const std::string& referenceName)
    {
        if (m_ratios.empty())
            return;
        state.counters[ratioName] = median(m_ratios);
        state.counters[referenceName] = median(m_references) * 1e3;
    }

private:
    static double median(std::vector<double> values)
    {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }

    std::vector<double> m_ratios;
    std::vector<double> m_references;
};

}  // namespace bench

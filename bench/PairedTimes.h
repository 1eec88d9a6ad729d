// PairedTimes.h - a query's time as a multiple of a reference timed beside it.
//
// Absolute times drift on a shared machine, so each benchmark iteration
// times the query and its reference back to back (alternating which goes
// first) and keeps their ratio; the counters report the median ratio and the
// median reference time, which a stall in one iteration does not move.
// runBeside() times a query beside several references at once, for a query
// whose ratio is reported against each.
//
// Threads: one benchmark thread.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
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

    // Times `query` and each reference once, starting with a different one
    // from call to call; keeps the query's ratio to the first reference here
    // and to each further one in the PairedTimes given for it, in order, and
    // returns the query's seconds.
    template <std::size_t kFurther, class Query, class... References>
    double runBeside(const std::array<PairedTimes*, kFurther>& further, Query&& query, References&&... references)
    {
        static_assert(sizeof...(References) == kFurther + 1, "one PairedTimes for each reference after the first");
        const std::array<std::function<void()>, kFurther + 2> steps{
            {std::function<void()>(query), std::function<void()>(references)...}};
        std::array<double, kFurther + 2> times{};
        const std::size_t start = m_ratios.size() % steps.size();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::size_t which = (start + i) % steps.size();
            times[which] = secondsOf(steps[which]);
        }
        add(times[0], times[1]);
        for (std::size_t k = 0; k < kFurther; ++k)
            further[k]->add(times[0], times[k + 2]);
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

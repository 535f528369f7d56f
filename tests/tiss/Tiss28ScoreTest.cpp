/*
 * Checks that ComputeTiss28Score turns one survey day's 28 item values into a three-digit,
 * zero-padded score. Day builds the item array by column name from kTiss28Items, and a single
 * table-driven test compares each case's result with its expected text. The cases cover days with
 * nothing set, items that exclude each other, and which value texts count as set.
 */
#include "tiss/Tiss28Score.h"

#include "tiss/Tiss28Items.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace kalmora {
namespace {

// A survey day with every item "0" except the given columns.
Tiss28ItemValues Day(std::initializer_list<std::pair<std::string_view, std::string_view>> set)
{
    // Filling with "0" first means that only the named columns differ from a day with no item set.
    Tiss28ItemValues items;
    items.fill("0");
    for (const auto& [column, value] : set) {
        std::size_t index = 0;
        // Linear search by column name; the index found is the item's position in the value array.
        while (index < kTiss28Items.size() && kTiss28Items[index].Column != column)
            ++index;
        // An unknown column records a non-fatal failure, so a misspelt name in a case shows up
        // instead of scoring as a day with nothing set.
        if (index == kTiss28Items.size())
            ADD_FAILURE() << "no item " << column;
        else
            items[index] = value;
    }
    return items;
}

TEST(Tiss28ScoreTest, ScoresOfSurveyDays)
{
    struct Case {
        std::string_view name;
        Tiss28ItemValues items;
        std::string_view expected;
    };
    Tiss28ItemValues allSet;
    allSet.fill("1");
    Tiss28ItemValues allBlank;
    allBlank.fill(" ");
    // Default-constructed, so the "all empty" case checks values that were never filled.
    Tiss28ItemValues allEmpty;  // never written

    // clang-format off
    const Case cases[] = {
        {"no item set", Day({}), "000"},
        {"all blank", allBlank, "000"},
        {"all empty", allEmpty, "000"},
        {"monitoring and laboratory", Day({{"T28_STAND_MON", "1"}, {"T28_LAB", "1"}}), "006"},
        {"last item counts", Day({{"T28_DIAG_EX_ICU", "1"}}), "005"},
        // Of two items that exclude each other only the larger weight counts, whichever comes first.
        {"ventilation alone", Day({{"T28_MECH_VENT", "1"}}), "005"},
        {"support alone", Day({{"T28_SUPP_VENT", "1"}}), "002"},
        {"ventilation and support", Day({{"T28_MECH_VENT", "1"}, {"T28_SUPP_VENT", "1"}}), "005"},
        {"single and multiple medication", Day({{"T28_S_MED", "1"}, {"T28_M_MED", "1"}}), "003"},
        {"single and multiple vasoactive", Day({{"T28_S_VASODR", "1"}, {"T28_M_VASODR", "1"}}), "004"},
        {"single and multiple interventions", Day({{"T28_S_INT", "1"}, {"T28_M_INT", "1"}}), "005"},
        {"pairs add to each other", Day({{"T28_S_MED", "1"}, {"T28_SUPP_VENT", "1"}, {"T28_S_INT", "1"}}), "007"},
        {"all 28 items", allSet, "078"},
        // Only a numeric value of exactly 1 sets an item.
        {"2 is not set", Day({{"T28_PCL", "2"}}), "000"},
        {"leading blank is set", Day({{"T28_PCL", " 1"}}), "008"},
        {"1.0 is set", Day({{"T28_PCL", "1.0"}}), "008"},
        {"text is not set", Day({{"T28_PCL", "J"}}), "000"},
        {"-1 is not set", Day({{"T28_PCL", "-1"}}), "000"},
        {"1 after text is not set", Day({{"T28_PCL", "x1"}}), "000"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The loop shares one EXPECT_EQ, so the trace names the failing case. For example,
        // "support alone" scores 002 and "pairs add to each other" scores 007, so medication and
        // intervention add 005 between them.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputeTiss28Score(c.items), c.expected);
    }
}

}  // namespace
}  // namespace kalmora

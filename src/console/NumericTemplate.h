// Numbers printed through a template of literal text and numeric fields ("#" positions,
// "," for digit grouping), the way the dialogue shows counts and record numbers.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sylk2tav {

// Fills the template's fields with the values, in order, and appends the text to `out`.
void formatTemplate(std::string& out, std::string_view pattern,
                    std::initializer_list<double> values);
std::string formatTemplate(std::string_view pattern, std::initializer_list<double> values);

// One value in a field of `positions` positions; `grouping` puts "," between groups of three.
void formatField(std::string& out, double value, int positions, bool grouping);
std::string formatField(double value, int positions, bool grouping);

}  // namespace sylk2tav

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tle.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {
constexpr size_t kLineLength = 69;

std::string trimmedRight(std::string line)
{
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

std::string trimmed(const std::string &text)
{
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The checksum in column 69: the digits of columns 1 to 68 summed, each minus sign counting one,
// modulo ten.
int checksum(const std::string &line)
{
    int sum = 0;
    for (size_t i = 0; i < kLineLength - 1; ++i) {
        const char c = line[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
            sum += c - '0';
        else if (c == '-')
            sum += 1;
    }
    return sum % 10;
}

// Reads the fields of one line; the first field that is not a number records the error.
class FieldReader
{
public:
    FieldReader(const std::string &line, int lineNumber, TleError &error)
        : line(line)
        , lineNumber(lineNumber)
        , error(error)
    { }

    // Columns `first` to `last`, 1-based and inclusive, as a decimal number.
    double number(int first, int last, const char *what)
    {
        const std::string field = trimmed(line.substr(size_t(first - 1), size_t(last - first + 1)));
        // Read as written, whatever the C locale says a decimal point is: the window's
        // toolkit sets it from the desktop, and in much of Europe strtod takes a comma.
        const char *begin = field.data() + (field.size() > 1 && field[0] == '+' ? 1 : 0);
        const char *end = field.data() + field.size();
        double value = 0;
        const auto [stop, fault] = std::from_chars(begin, end, value, std::chars_format::fixed);
        if (field.empty() || fault != std::errc() || stop != end || !std::isfinite(value))
            fail(first, std::string("not a number: ") + what);
        return value;
    }

    int integer(int first, int last, const char *what)
    {
        const std::string field = trimmed(line.substr(size_t(first - 1), size_t(last - first + 1)));
        const bool digits = !field.empty()
                && std::all_of(field.begin(), field.end(),
                               [](unsigned char c) { return std::isdigit(c); });
        if (!digits)
            fail(first, std::string("not a whole number: ") + what);
        return digits ? std::atoi(field.c_str()) : 0;
    }

    // A number written with an assumed leading decimal point and a power of ten: " 12345-3"
    // is 0.12345e-3. Eight columns: sign, five digits, the exponent's sign and digit.
    double assumedDecimal(int first, const char *what)
    {
        const std::string field = line.substr(size_t(first - 1), 8);
        const char sign = field[0];
        const std::string mantissa = field.substr(1, 5);
        const char exponentSign = field[6];
        const char exponent = field[7];
        const bool good = (sign == ' ' || sign == '-' || sign == '+')
                && std::all_of(mantissa.begin(), mantissa.end(),
                               [](unsigned char c) { return std::isdigit(c) || c == ' '; })
                && (exponentSign == '-' || exponentSign == '+' || exponentSign == ' '
                    || exponentSign == '0')
                && std::isdigit(static_cast<unsigned char>(exponent));
        if (!good) {
            fail(first, std::string("malformed: ") + what);
            return 0;
        }
        int digits = 0;
        for (const char c : mantissa)
            digits = digits * 10 + (c == ' ' ? 0 : c - '0');
        const double value
                = digits * 1e-5 * std::pow(10.0, (exponentSign == '-' ? -1 : 1) * (exponent - '0'));
        return sign == '-' ? -value : value;
    }

    void fail(int column, const std::string &message)
    {
        if (error.message.empty())
            error = {lineNumber, column, message};
    }

private:
    const std::string &line;
    int lineNumber;
    TleError &error;
};

// The Julian date of 0h UTC on January 1 of `year` (1901 to 2099).
double januaryFirst(int year)
{
    return 367.0 * year - std::floor(7.0 * year / 4.0) + 30 + 1 + 1721013.5;
}

bool startsLine(const std::string &line, char number)
{
    return line.size() >= 2 && line[0] == number && line[1] == ' ';
}

// Reads a set from its two lines into `tle`; the error names the first fault.
void readSet(const std::string &line1, int number1, const std::string &line2, int number2, Tle &tle,
             TleError &error)
{
    for (const auto &[line, number] : {std::pair {&line1, number1}, std::pair {&line2, number2}}) {
        if (line->size() != kLineLength) {
            error = {number, int(std::min(line->size(), kLineLength)) + 1,
                     "a line of an element set has 69 characters, this one "
                             + std::to_string(line->size())};
            return;
        }
        const char written = (*line)[kLineLength - 1];
        if (!std::isdigit(static_cast<unsigned char>(written))
            || written - '0' != checksum(*line)) {
            error = {number, int(kLineLength),
                     "wrong checksum: the line sums to " + std::to_string(checksum(*line))
                             + ", the checksum says " + std::string(1, written)};
            return;
        }
    }
    FieldReader one(line1, number1, error);
    tle.catalogNumber = one.integer(3, 7, "catalogue number");
    const int year = one.integer(19, 20, "epoch year");
    tle.epochDay = one.number(21, 32, "epoch day");
    tle.meanMotionDot = one.number(34, 43, "first derivative of the mean motion");
    tle.meanMotionDdot = one.assumedDecimal(45, "second derivative of the mean motion");
    tle.bstar = one.assumedDecimal(54, "B* drag term");
    if (!error.message.empty())
        return;
    if (tle.epochDay < 1 || tle.epochDay >= 367) {
        one.fail(21, "epoch day out of range");
        return;
    }

    FieldReader two(line2, number2, error);
    const int catalog2 = two.integer(3, 7, "catalogue number");
    tle.inclination = two.number(9, 16, "inclination");
    tle.raan = two.number(18, 25, "right ascension of the ascending node");
    const int eccentricity = two.integer(27, 33, "eccentricity");
    tle.argumentOfPerigee = two.number(35, 42, "argument of perigee");
    tle.meanAnomaly = two.number(44, 51, "mean anomaly");
    tle.meanMotion = two.number(53, 63, "mean motion");
    if (!error.message.empty())
        return;
    if (catalog2 != tle.catalogNumber) {
        two.fail(3, "the catalogue number differs from line 1's");
        return;
    }
    if (tle.inclination < 0 || tle.inclination > 180)
        two.fail(9, "inclination out of range");
    else if (tle.meanMotion <= 0)
        two.fail(53, "mean motion must be positive");
    tle.eccentricity = eccentricity * 1e-7;

    // Two-digit years: 57 to 99 are 1957 to 1999, 00 to 56 are 2000 to 2056.
    tle.epochYear = year < 57 ? 2000 + year : 1900 + year;
    tle.epochJd = januaryFirst(tle.epochYear) - 1;
    tle.epochJdFraction = tle.epochDay;
}
} // namespace

std::string TleError::text() const
{
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

TleFile TleFile::parse(const std::string &text)
{
    TleFile file;
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(trimmedRight(line));

    std::string name;
    int nameLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        const int number = int(i) + 1;
        if (trimmed(line).empty())
            continue;
        // A line 2 where a set's name or line 1 belongs is a set with its line 1 lost, not a
        // satellite's name: taken as one, it would name the next set wrongly.
        if (startsLine(line, '2')) {
            file.error = {number, 1, "line 1 of the element set missing"};
            return file;
        }
        if (!startsLine(line, '1')) {
            if (!name.empty()) {
                file.error = {nameLine, 1, "a name line without its two element lines"};
                return file;
            }
            // Space-Track writes the name of a three-line set after "0 ".
            name = trimmed(startsLine(line, '0') ? line.substr(2) : line);
            nameLine = number;
            continue;
        }
        if (i + 1 >= lines.size() || !startsLine(lines[i + 1], '2')) {
            file.error = {number + 1, 1, "line 2 of the element set missing"};
            return file;
        }
        Tle tle;
        tle.name = name;
        readSet(line, number, lines[i + 1], number + 1, tle, file.error);
        if (!file.ok())
            return file;
        file.sets.push_back(tle);
        name.clear();
        ++i;
    }
    if (!name.empty())
        file.error = {nameLine, 1, "a name line without its two element lines"};
    return file;
}

namespace {
// The names a set goes by besides its whole name, in any case: the part before " & " and the
// part in parentheses.
std::vector<std::string> aliases(const std::string &name)
{
    std::vector<std::string> names;
    const std::string low = lower(name);
    if (const size_t amp = low.find(" & "); amp != std::string::npos)
        names.push_back(trimmed(low.substr(0, amp)));
    const size_t open = low.find('(');
    const size_t close = low.find(')', open == std::string::npos ? 0 : open);
    if (open != std::string::npos && close != std::string::npos) {
        names.push_back(trimmed(low.substr(open + 1, close - open - 1)));
        names.push_back(trimmed(low.substr(0, open)));
    }
    return names;
}
} // namespace

const Tle *TleFile::find(const std::string &nameOrNumber, std::string *why) const
{
    const std::string wanted = lower(trimmed(nameOrNumber));
    const bool isNumber = !wanted.empty()
            && std::all_of(wanted.begin(), wanted.end(),
                           [](unsigned char c) { return std::isdigit(c); });
    std::vector<const Tle *> found;
    for (const Tle &tle : sets) {
        if ((isNumber && tle.catalogNumber == std::atoi(wanted.c_str()))
            || (!tle.name.empty() && lower(tle.name) == wanted))
            found.push_back(&tle);
    }
    // A whole name wins; only without one are the names in CelesTrak's style looked at.
    if (found.empty() && !isNumber && !wanted.empty()) {
        for (const Tle &tle : sets) {
            const std::vector<std::string> names = aliases(tle.name);
            if (std::find(names.begin(), names.end(), wanted) != names.end())
                found.push_back(&tle);
        }
    }
    const bool oneSatellite = !found.empty()
            && std::all_of(found.begin(), found.end(), [&](const Tle *tle) {
                   return tle->catalogNumber == found.front()->catalogNumber;
               });
    if (oneSatellite)
        return newest(found.front()->catalogNumber);
    if (why && found.empty()) {
        *why = "no satellite " + nameOrNumber + " in the element sets";
    } else if (why) {
        *why = "the name " + nameOrNumber + " is found " + std::to_string(found.size())
                + " times, with catalogue numbers";
        for (const Tle *tle : found)
            *why += " " + std::to_string(tle->catalogNumber);
        *why += ": give the number";
    }
    return nullptr;
}

const Tle *TleFile::newest(int catalogNumber, int *count) const
{
    const Tle *best = nullptr;
    int seen = 0;
    for (const Tle &tle : sets) {
        if (tle.catalogNumber != catalogNumber)
            continue;
        ++seen;
        if (!best
            || tle.epochJd + tle.epochJdFraction > best->epochJd + best->epochJdFraction)
            best = &tle;
    }
    if (count)
        *count = seen;
    return best;
}

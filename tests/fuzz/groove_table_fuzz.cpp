// The relief groove tables of the settings file. The input chooses the form and the table
// switches (byte 0), how many rows are written (byte 1), the rows' seven numbers (8 bytes each),
// how many rows beyond them Count announces (byte 2), and lines of any kind that follow the
// written rows in the table's section (the rest). The dialog opening on it must show Count rows,
// and each written row must read back its numbers (a 0 as the column's default) and its name.
#include "geometry_tools/frm_freistich.h"
#include "korven/host_classes.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_host.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Table {
    const char *section;
    int form, extended;
    bool outside;
};

// Each table section and the dialog state that selects it.
constexpr Table kTables[] = {
    {"Groove_DIN_Table_509E_N", 0, 0, true},  {"Groove_DIN_Table_509E_E", 0, 1, true},
    {"Groove_DIN_Table_509F_N", 1, 0, false}, {"Groove_DIN_Table_509F_E", 1, 1, true},
    {"Groove_DIN_Table_76_O", 2, 1, true},    {"Groove_DIN_Table_76_I", 2, 0, false},
};

constexpr olvek::GrooveRow kDefaults{15, 15, 15, 15, 15, 8, 8};

std::string numberText(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    if (size < 3)
        return 0;
    auto &h = fuzz::addinHost();
    const Table &table = kTables[data[0] % 6];
    std::size_t at = 3;
    std::vector<olvek::GrooveRow> written;
    for (int row = 0; row < data[1] % 33 && at + 56 <= size; ++row) {
        olvek::GrooveRow values{};
        for (double &v : values) {
            std::memcpy(&v, data + at, sizeof v);
            at += sizeof v;
            if (!std::isfinite(v))
                v = 0;
        }
        written.push_back(values);
    }
    const std::size_t count = written.size() + data[2] % 4;
    std::string section = "Count=" + std::to_string(count) + "\r\n";
    for (std::size_t k = 1; k <= written.size(); ++k) {
        section += "Description_" + std::to_string(k) + "=row " + std::to_string(k) + "\r\n";
        section += "Parameter_" + std::to_string(k) + "=";
        for (std::size_t c = 0; c < 7; ++c)
            section += (c ? "," : "") + numberText(written[k - 1][c]);
        section += "\r\n";
    }
    section += fuzz::text(data + at, size - at);
    h.machine.write("C:\\Olvek Tools\\Olvektools.ini",
                    "[Groove_DIN]\r\nForm=" + std::to_string(table.form) +
                        "\r\nExtendedTable=" + std::to_string(table.extended) + "\r\n[" +
                        table.section + "]\r\n" + section + "\r\n");

    auto corner = korven::createObject<korven::IGeoPoint>(korven::kClassGeoPoint);
    corner->setY(5);
    auto form = platform::makeForm<olvek::frmFreistich>();
    form->Load();
    form->InitForm(corner, 1, table.outside, true);
    if (count == 0) {
        FUZZ_CHECK(form->cmbTable.ListCount() == 8); // the built-in table
    } else {
        FUZZ_CHECK(form->GrooveTable.size() == count);
        FUZZ_CHECK(form->cmbTable.ListCount() == static_cast<int32_t>(count));
        FUZZ_CHECK(form->cmbTable.ListIndex() >= 0 &&
                   form->cmbTable.ListIndex() < static_cast<int32_t>(count));
        for (std::size_t k = 0; k < written.size(); ++k) {
            FUZZ_CHECK(form->cmbTable.List(static_cast<int32_t>(k)) ==
                       "row " + std::to_string(k + 1));
            for (std::size_t c = 0; c < 7; ++c) {
                const double expected = written[k][c] == 0 ? kDefaults[c] : written[k][c];
                if (form->GrooveTable[k][c] != expected)
                    std::fprintf(stderr, "row %zu column %zu: wrote %s, read %s\n", k + 1, c,
                                 numberText(written[k][c]).c_str(),
                                 numberText(form->GrooveTable[k][c]).c_str());
                FUZZ_CHECK(form->GrooveTable[k][c] == expected);
            }
        }
        // A number that reads as 0 never stays 0.
        for (const auto &row : form->GrooveTable)
            for (double v : row)
                FUZZ_CHECK(v != 0);
    }
    form->Unload();
    return 0;
}

// Print models of realistic shape for the PDF's tests and benchmark: English labels, rows
// whose names come in several scripts, some with long notes, each row marked with its number
// ("R0042" in the name, "N0042" at the end of its last line) so a reader can tell which page
// each part of a row landed on.
#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace rezevo::test {

inline nlohmann::json print_labels() {
  return {{"done", "Done"},
          {"dueDate", "Due Date"},
          {"jobDetails", "Job Details"},
          {"balance", "Balance"},
          {"price", "Price"},
          {"due", "Due"},
          {"collected", "Collected"},
          {"title", "Orvella! Rezevo \u2013 Work List"},
          {"totalJobs", "Total Jobs:"},
          {"totalValue", "Total Value:"},
          {"printedOn", "Printed on:"},
          {"worksheet", "Worksheet:"},
          {"page", "Page {n} of {m}"},
          {"noJobs", "No jobs."},
          {"notes", "Notes:"},
          {"lastDone", "Last done:"},
          {"cr", "CR"}};
}

inline std::string row_tag(char letter, int i) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "%c%04d", letter, i);
  return tag;
}

inline nlohmann::json print_row(int i) {
  static const char* const kNames[] = {"Zofia Łukasiewicz", "Ελένη Παπαδοπούλου",  "Jürgen Weiß",
                                       "Françoise Lefèvre", "Agnieszka Żółtowska", "Seán Ó Briain",
                                       "Mary Smith"};
  static const char* const kStreets[] = {"High Street", "ul. Świętokrzyska", "Οδός Ερμού",
                                         "Königsallee", "rue de l'Église"};
  const bool owed = i % 3 == 0;
  const bool credit = i % 5 == 1;
  std::string notes = i % 4 == 0 ? "Gate code 4321; dog in the garden" : "";
  if (i % 9 == 0)
    notes += std::string(notes.empty() ? "" : "; ") +
             "Ladder needed at the back, the conservatory roof is glass and must not be leaned "
             "on; park on the drive, never on the lawn; ask for the side gate key next door";
  const std::string tag = row_tag('N', i);
  return {{"due", "Thu - 05/Mar/26"},
          {"round", i % 2 ? "North" : "Βόρεια"},
          {"service", "Windows"},
          {"name", std::string(kNames[i % 7]) + " " + row_tag('R', i)},
          {"addr", std::to_string(1 + i) + " " + kStreets[i % 5] + ", Leeds, LS1 1AA"},
          {"phone", i % 2 ? "0113 496 0000, 07700 900123" : ""},
          {"last", "Thu - 05/Feb/26"},
          {"callAhead", i % 6 == 0 ? "Please call ahead - new baby" : ""},
          {"notes", notes.empty() ? "" : notes + " " + tag},
          {"owed", owed},
          {"credit", credit},
          {"balance", owed     ? "£-12.50"
                      : credit ? "£5.00"
                               : "£0.00"},
          {"price", "£20.00"},
          {"dueAmt", owed     ? "£32.50"
                     : credit ? "£15.00"
                              : "£20.00"}};
}

// `sections` sections of `rows_each` rows, numbered on across sections.
inline nlohmann::json print_model(int sections, int rows_each) {
  nlohmann::json list = nlohmann::json::array();
  int n = 0;
  for (int s = 0; s < sections; ++s) {
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 0; r < rows_each; ++r) rows.push_back(print_row(n++));
    list.push_back({{"name", "Round " + std::to_string(s + 1)}, {"rows", rows}});
  }
  return {{"printed", "15 Dec 2026"},
          {"totalJobs", n},
          {"totalValue", "£" + std::to_string(20 * n) + ".00"},
          {"symbol", "£"},
          {"title", sections == 1 ? "Round 1" : std::to_string(sections) + " worksheets"},
          {"labels", print_labels()},
          {"sections", list}};
}

}  // namespace rezevo::test

/*
 * Drives one model_file_list through adding, replacing, looking up and clearing records, and
 * checks after each step that counts, texts and role queries follow the records.
 */
#include "geodesy/shifts/model_file_list.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace Kve::geo2;

// Needs BETA2007.gsb from proj-data at the path below, or the first record would not be in the
// found state.
TEST(ModelFileList, RecordsFilesByPathAndReportsTheMissingOnes)
{
    model_file_list list;
    const std::string missing = "/nonexistent/kve_model.gsb";
    list.add_file("/usr/share/proj/BETA2007.gsb", model_file_roles::first_position_file);
    list.add_file(missing, model_file_roles::height_file);
    ASSERT_EQ(list.records.size(), 2u);
    EXPECT_EQ(list.records[0].state, model_file_states::found);
    EXPECT_LE(list.records[0].registered_at, static_cast<std::int64_t>(std::time(nullptr)));
    EXPECT_EQ(list.failed_count(), 1u);
    EXPECT_EQ(list.failure_text(), missing + " not found. ");
    EXPECT_FALSE(list.position_files_failed());
    EXPECT_TRUE(list.height_files_failed());
    EXPECT_EQ(list.path_of_role(model_file_roles::height_file), missing);
    EXPECT_EQ(list.path_of_role(model_file_roles::second_position_file), "");

    // The same path again keeps one record, with the later role and state.
    list.add_file(missing, model_file_roles::second_position_file);
    ASSERT_EQ(list.records.size(), 2u);
    EXPECT_TRUE(list.position_files_failed());
    EXPECT_FALSE(list.height_files_failed());
    model_file_record broken = list.records[1];
    broken.state = model_file_states::file_error;
    // put_record replaces the record with the same path, so the text changes to file error instead
    // of growing.
    list.put_record(broken);
    EXPECT_EQ(list.failure_text(), missing + " file error. ");
    // Starts at a value no record has, so the 1 below shows that find_by_path wrote it.
    std::size_t index = 9;
    model_file_record found;
    ASSERT_TRUE(list.find_by_path(missing, index, found));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(list.find_by_role(model_file_roles::height_file, index, found));
    list.clear();
    EXPECT_EQ(list.failure_text(), "");
}

/*
 * Checks how the text of the kernel's mount table becomes one line per drive. SurveyMounts parses
 * the text, leaves out kernel interfaces and asks a MountLookups object what the text cannot tell:
 * whether a device is removable and how much space is free. A fake answers from tables filled by
 * the test and records the questions about removability, so both the results and the lookups can
 * be compared. ParseMountInfo is also tested alone, and the last test surveys the machine it runs
 * on.
 */
#include "platform/linux/MountSurvey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace velmora::linux_desktop {
namespace {

// A machine with a fixed disk, a USB stick, a DVD, a network share, RAM
// disks, a container overlay, a btrfs subvolume and the usual pseudo file
// systems, in the kernel's own format.
constexpr char kMountInfo[] =
    "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "22 21 0:20 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "23 21 0:21 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw\n"
    "24 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - tmpfs tmpfs rw\n"
    "39 24 0:27 / /sys/fs/cgroup/unified rw,nosuid shared:5 - cgroup2 cgroup2 rw\n"
    "40 21 0:28 / /system rw,relatime - tmpfs tmpfs rw\n"
    "41 21 0:29 / /procfiles rw,relatime - tmpfs tmpfs rw\n"
    "25 21 0:5 / /dev rw,nosuid,relatime shared:8 - devtmpfs udev rw,size=8G,mode=755\n"
    "26 25 0:22 / /dev/pts rw,nosuid,noexec,relatime shared:9 - devpts devpts rw,gid=5,mode=620\n"
    "27 21 0:24 / /run rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs rw,size=1G\n"
    "28 21 0:30 / /tmp rw,nosuid,nodev shared:14 - tmpfs tmpfs rw\n"
    "29 21 8:17 / /media/u/STICK rw,nosuid,nodev,relatime shared:300 - vfat /dev/sdb1 rw,fmask=0022\n"
    "30 21 11:0 / /media/u/DVD\\040Video ro,nosuid,nodev,relatime shared:301 - iso9660 /dev/sr0 ro\n"
    "31 21 0:50 / /mnt/share rw,relatime shared:302 master:7 - nfs4 server:/export rw,vers=4.2\n"
    "32 21 0:51 / /mnt/ram rw,relatime - ramfs ramfs rw\n"
    "33 21 0:52 / /var/lib/box rw,relatime - overlay overlay rw,lowerdir=/a,upperdir=/b\n"
    "34 21 0:45 /@home /home rw,relatime shared:40 - btrfs /dev/sdc2 rw,subvol=/@home\n"
    "35 22 0:53 / /proc/sys/fs/binfmt_misc rw,relatime - binfmt_misc binfmt_misc rw\n"
    "36 21 0:54 / /mnt/ssh rw,nosuid,nodev,relatime - fuse.sshfs u@host:/ rw,user_id=0\n"
    "37 21 11:1 / /media/u/BD ro,relatime - udf /dev/sr1 ro\n"
    "this line is not a mount\n"
    "38 21 7:3 / /snap/core/1 ro,nodev,relatime shared:50 - squashfs /dev/loop3 ro\n";

// Stands in for the system's answers. The two tables have different keys: removability goes by
// device node, free space by mount point.
class FakeMountLookups : public MountLookups {
public:
    bool IsRemovable(unsigned major, unsigned minor, const std::string& source) override {
        // Recorded whatever the answer is, so a test sees which devices were asked about and in
        // what order.
        asked.emplace_back(major, minor, source);
        return removable.count(source) != 0;
    }
    std::optional<std::uint64_t> FreeBytes(const std::string& mountPoint) override {
        auto found = free.find(mountPoint);
        // No entry means the free space is unknown, which is not the same as 0: an unknown amount
        // leaves the piece out of the line, while 0 is printed as "Free Space=0 bytes".
        if (found == free.end()) return std::nullopt;
        return found->second;
    }

    std::set<std::string> removable;
    // Keyed by the decoded mount point: "/media/u/DVD Video" with a real space, not the \040 of
    // the table.
    std::map<std::string, std::uint64_t> free;
    std::vector<std::tuple<unsigned, unsigned, std::string>> asked;
};

// Compares drives by their printed form, so each check covers the survey and FormatDriveLine
// together.
std::vector<std::string> Lines(const std::vector<SurveyedDrive>& drives) {
    std::vector<std::string> lines;
    for (const SurveyedDrive& drive : drives) lines.push_back(FormatDriveLine(drive));
    return lines;
}

// The path decides what counts as a kernel interface: the tmpfs on /sys/fs/cgroup is left out,
// while the tmpfs mounts on /system and /procfiles stay. Those two merely begin with the same
// letters as /sys and /proc, so a plain prefix comparison would lose them.
TEST(MountSurveyTest, OneTaggedLinePerRealFileSystemInMountOrder) {
    FakeMountLookups lookups;
    lookups.removable = {"/dev/sdb1"};
    // /system and /procfiles are missing here on purpose, so their lines end after the tag. The
    // share has the largest 64-bit value, 2^64 - 1, which must print in full without wrapping or
    // turning negative.
    lookups.free = {{"/", 512},
                    {"/run", 1000},
                    {"/tmp", 0},
                    {"/media/u/STICK", 7'000'000'000ULL},
                    {"/media/u/DVD Video", 0},
                    {"/mnt/share", 18'446'744'073'709'551'615ULL},
                    {"/mnt/ram", 4096},
                    {"/var/lib/box", 123},
                    {"/home", 99},
                    {"/mnt/ssh", 5},
                    {"/media/u/BD", 0},
                    {"/snap/core/1", 0}};

    // The file system type settles most tags: tmpfs and ramfs are RAM disks, iso9660 and udf
    // discs, nfs4 and fuse.sshfs remote. The disks left over are Removable or Fixed by the lookup,
    // so the vfat stick differs from /dev/sda1 by its entry in the removable set. The overlay fits
    // no kind and gets a line without a tag. The line that is no mount is skipped without ending
    // the survey.
    EXPECT_EQ(Lines(SurveyMounts(kMountInfo, lookups)),
              (std::vector<std::string>{
                  "/ [Fixed] Free Space=512 bytes",
                  "/system [RAM DISK]",
                  "/procfiles [RAM DISK]",
                  "/run [RAM DISK] Free Space=1000 bytes",
                  "/tmp [RAM DISK] Free Space=0 bytes",
                  "/media/u/STICK [Removable] Free Space=7000000000 bytes",
                  "/media/u/DVD Video [CD ROM] Free Space=0 bytes",
                  "/mnt/share [Remote/Network] Free Space=18446744073709551615 bytes",
                  "/mnt/ram [RAM DISK] Free Space=4096 bytes",
                  "/var/lib/box Free Space=123 bytes",
                  "/home [Fixed] Free Space=99 bytes",
                  "/mnt/ssh [Remote/Network] Free Space=5 bytes",
                  "/media/u/BD [CD ROM] Free Space=0 bytes",
                  "/snap/core/1 [Fixed] Free Space=0 bytes",
              }));
    // Removable media is asked about block devices only, anonymous device
    // numbers by their device node.
    using Asked = std::tuple<unsigned, unsigned, std::string>;
    // The order is that of the table. The btrfs subvolume has the device number 0:45, whose major
    // 0 names no real device, so the node /dev/sdc2 has to be passed along with it.
    EXPECT_EQ(lookups.asked,
              (std::vector<Asked>{
                  {8, 1, "/dev/sda1"}, {8, 17, "/dev/sdb1"}, {0, 45, "/dev/sdc2"}, {7, 3, "/dev/loop3"}}));
}

TEST(MountSurveyTest, UnknownFreeSpaceLeavesThatPieceOut) {
    FakeMountLookups lookups;
    // With both tables empty the disk is not removable, hence Fixed, and its free space is
    // unknown.
    EXPECT_EQ(Lines(SurveyMounts("1 0 8:2 / /data rw - xfs /dev/sda2 rw\n", lookups)),
              std::vector<std::string>{"/data [Fixed]"});
}

TEST(MountSurveyTest, EmptyOrGarbledTextGivesNoLines) {
    FakeMountLookups lookups;
    // In turn: no text, blank lines, no "-" before the type, a device number that is not numeric,
    // nothing after the "-", and a type without a source. Each drops the line without an error.
    for (const char* text :
         {"", "\n\n", "1 0 8:1 / /x rw ext4 /dev/sda1 rw\n", "1 0 x:y / /x rw - ext4 /dev/sda1 rw\n",
          "1 0 8:1 / /x rw -\n", "1 0 8:1 / /x rw - ext4\n"})
        EXPECT_TRUE(SurveyMounts(text, lookups).empty()) << text;
}

TEST(MountSurveyTest, ParserDecodesEscapesAndSkipsOptionalFields) {
    // The number of optional fields varies, three here and none in the other texts of this test,
    // so the type has to be found from the lone "-" and not by counting. The last line needs no
    // line break at its end.
    auto lines = ParseMountInfo(
        "40 21 8:33 / /media/a\\134b\\011c rw shared:1 master:2 propagate_from:3 - ext4 /dev/sd\\040c rw");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].major, 8u);
    EXPECT_EQ(lines[0].minor, 33u);
    // The escapes are octal: \134 is 92, a backslash, and \011 is 9, a tab. A decoded backslash is
    // not read again together with the "b" after it.
    EXPECT_EQ(lines[0].mountPoint, "/media/a\\b\tc");
    EXPECT_EQ(lines[0].fsType, "ext4");
    EXPECT_EQ(lines[0].source, "/dev/sd c");
    // A backslash that starts no complete escape stays as it is.
    EXPECT_EQ(ParseMountInfo("1 0 8:1 / /a\\12 rw - ext4 /dev/x rw")[0].mountPoint, "/a\\12");
}

TEST(MountSurveyTest, ThisMachinesSurveyListsItsRoot) {
    // Whatever the root file system is (a disk, a container's overlay), it
    // holds files and gets a line.
    const std::vector<SurveyedDrive> drives = MountTableSurvey().Survey();
    // Depends on the real mount table, so it checks for the root alone and not for a tag or an
    // amount that differs between machines.
    EXPECT_TRUE(std::any_of(drives.begin(), drives.end(),
                            [](const SurveyedDrive& drive) { return drive.location == "/"; }));
    for (const SurveyedDrive& drive : drives) EXPECT_FALSE(IsInKernelInterfaceTree(drive.location));
}

} // namespace
} // namespace velmora::linux_desktop

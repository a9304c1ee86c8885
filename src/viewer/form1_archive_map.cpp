#include <QProgressDialog>
#include <memory>

#include "archive/archive_maps.h"
#include "archive/archive_members.h"
#include "archive/container_type.h"
#include "archive/member_name.h"
#include "browser/archive_listing.h"
#include "browser/archive_path.h"
#include "platform/folder_path.h"
#include "viewer/code_page.h"
#include "viewer/form1.h"
#include "viewer/identity.h"

namespace korvane {

namespace {

// The first map of the archive in its own order, nested archives included.
const archive::MemberHead* FirstMap(const ArchiveListing& listing) {
  for (const archive::MemberHead& member : listing.members) {
    if (!member.archive && archive::IsMapMember(member.info.name)) return &member;
  }
  return nullptr;
}

// The folder of the archive that holds `member`: "/dl/pack.zip//Maps/" for "Maps/DM-A.ut2".
std::string FolderOfMember(const std::string& archive_file, const std::string& member) {
  const std::size_t slash = member.rfind('/');
  return archive_file + "//" + (slash == std::string::npos ? "" : member.substr(0, slash + 1));
}

}  // namespace

void Form1::ReadArchiveThen(const std::string& archive_file, std::function<void()> then) {
  if (archive_progress_ == nullptr) {
    archive_progress_ = new QProgressDialog(this);
    archive_progress_->setWindowTitle(QString::fromLatin1(kProgramTitle));
    archive_progress_->setMinimumDuration(400);
    // Reset when the job ends, which hides it; not when a step reaches the total.
    archive_progress_->setAutoReset(false);
    connect(archive_progress_, &QProgressDialog::canceled, &archive_job_, &BackgroundJob::Cancel);
    connect(
        &archive_job_, &BackgroundJob::ProgressChanged, this, [this](qint64 done, qint64 total) {
          // In kilobytes: the dialog counts in int.
          archive_progress_->setMaximum(static_cast<int>(std::max<qint64>(1, total / 1024)));
          archive_progress_->setValue(static_cast<int>(std::min(done, total) / 1024));
          archive_progress_->setLabelText(QStringLiteral("%1\n%2 of %3 MB")
                                              .arg(reading_archive_)
                                              .arg(static_cast<double>(done) / 1e6, 0, 'f', 1)
                                              .arg(static_cast<double>(total) / 1e6, 0, 'f', 1));
        });
    connect(&archive_job_, &BackgroundJob::Ended, archive_progress_, &QProgressDialog::reset);
  }
  reading_archive_ = QStringLiteral("Reading ") + FromFileName(archive_file);
  archive_progress_->setLabelText(reading_archive_);
  archive_progress_->setRange(0, 0);
  archive_progress_->setValue(0);
  archive_job_.Start([this, archive_file, then = std::move(then)](
                         const BackgroundJob::Progress& progress) -> std::function<void()> {
    auto read = std::make_shared<Result<ArchiveListing>>(
        ReadArchiveListing(archive_file, [&progress](std::uint64_t done, std::uint64_t total) {
          return progress(static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
        }));
    return [this, archive_file, read, then] {
      if (!*read) {
        if (!IsCancelled(read->error())) {
          MessageBox(QMessageBox::Warning, QString::fromLatin1(kProgramTitle),
                     FromFileName("Cannot open the archive " + archive_file + ": " +
                                  read->error().Reason()));
        }
        return;
      }
      browser_->ProvideArchive(std::make_shared<const ArchiveListing>(std::move(**read)));
      then();
    };
  });
}

void Form1::ShowArchiveMap(const std::string& path) {
  ReadArchiveThen(path, [this, path] {
    const ArchiveListing* listing = browser_->HeldArchive();
    const archive::MemberHead* member = listing != nullptr ? FirstMap(*listing) : nullptr;
    if (member == nullptr) {
      ListFolder(path + "//");
      ShowExportError("Cannot open a map in the archive " + path +
                      ": it holds no map package (*.ut2)");
      return;
    }
    const std::string& name = member->info.name;
    ListFolder(FolderOfMember(path, name));
    OpenRow(std::string(archive::MemberFileName(name)));
  });
}

void Form1::ShowArchiveMember(const std::string& folder, const std::string& name) {
  const std::optional<ArchiveLocation> location = LocateInArchive(folder);
  const ArchiveListing* listing = browser_->HeldArchive();
  if (!location || listing == nullptr) return;
  const std::string member = location->inner + name;
  const archive::MemberHead* head = FindMember(*listing, member);
  std::optional<MapSource> source;
  if (head != nullptr) {
    source = SourceOfMember(location->archive_file, member, head->info.size,
                            head->info.mtime.value_or(0));
  }
  const std::string archive_file = location->archive_file;
  const std::string shown = archive::ArchivedMapName(archive_file, member);
  ShowMap(name, source, [&](EarlierFiles earlier) {
    archive::ReadMemberResult read = archive::ReadMember(archive_file, member);
    if (!read.found) {
      const std::vector<std::string> lines = archive::ReportLines(read.report);
      return ExportResult{
          {},
          FailureBecause("Cannot load the map package", shown,
                         lines.empty() ? std::string("it is gone") : lines.front())};
    }
    PackageBuffer package = PackageBuffer::FromBytes(read.bytes);
    read.bytes = {};
    return ExportMap(name, std::move(package), shown, source, canvas_,
                     ConvertContext{CachePath(), converter_, *this, wait_}, earlier);
  });
}

void Form1::OpenFile(const std::string& folder, const std::string& name) {
  if (archive::IsArchiveFile(folder + name)) {
    ShowArchiveMap(folder + name);
  } else {
    OpenRow(name);
  }
}

}  // namespace korvane

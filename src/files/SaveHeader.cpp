/*
 * Binds the save header's fields to chunk IDs, so the inherited Read, Write and Reset work from
 * one table, and reaches the four face pairs by member index. The date helpers turn a calendar
 * date and time into days, with the time as a fraction. LocalTimeToDays breaks a moment into local
 * fields and passes them to DateTimeToDays.
 */
#include "files/SaveHeader.h"

const TBinding& TQelgSaveHeader::Binding() const {
  using H = TQelgSaveHeader;
  static const TBinding binding = TBindingOf<H>()
      .Real(1, "SavedAt", &H::SavedAt, 0.0)
      .String(11, "LeaderName", &H::LeaderName)
      .Int(12, "LeaderLevel", &H::LeaderLevel, 0)
      .Int(13, "LeaderHp", &H::LeaderHp, 0)
      .String(21, "FaceName1", &H::FaceName1)
      .Int(22, "FaceIndex1", &H::FaceIndex1, 0)
      .String(23, "FaceName2", &H::FaceName2)
      .Int(24, "FaceIndex2", &H::FaceIndex2, 0)
      .String(25, "FaceName3", &H::FaceName3)
      .Int(26, "FaceIndex3", &H::FaceIndex3, 0)
      .String(27, "FaceName4", &H::FaceName4)
      .Int(28, "FaceIndex4", &H::FaceIndex4, 0)
      .Build();
  return binding;
}

namespace {

// MemberFaceName returns a reference, so its fallback must outlive the call.
const std::string kNoFace;

}  // namespace

const std::string& TQelgSaveHeader::MemberFaceName(int member) const {
  switch (member) {
    case 0: return FaceName1;
    case 1: return FaceName2;
    case 2: return FaceName3;
    case 3: return FaceName4;
    default: return kNoFace;
  }
}

int32_t TQelgSaveHeader::MemberFaceIndex(int member) const {
  switch (member) {
    case 0: return FaceIndex1;
    case 1: return FaceIndex2;
    case 2: return FaceIndex3;
    case 3: return FaceIndex4;
    default: return 0;
  }
}

void TQelgSaveHeader::SetMemberFace(int member, const std::string& name, int32_t index) {
  switch (member) {
    case 0: FaceName1 = name; FaceIndex1 = index; break;
    case 1: FaceName2 = name; FaceIndex2 = index; break;
    case 2: FaceName3 = name; FaceIndex3 = index; break;
    case 3: FaceName4 = name; FaceIndex4 = index; break;
    default: break;
  }
}

double TQelgSaveHeader::DateTimeToDays(int year, int month, int day, int hour, int minute, double second) {
  // Days from the civil calendar date to 1970-01-01 (proleptic Gregorian).
  const int y = year - (month <= 2 ? 1 : 0);
  // Division truncates toward zero, so a negative y is lowered by 399 first: -1 gives era -1 and
  // yoe 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // Months count from March, which puts the leap day last; April 1 gives (153 + 2) / 5 = 31.
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 has y 1969, era 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  const int64_t unixDays = static_cast<int64_t>(era) * 146097 + doe - 719468;
  // 1899-12-30 is 25569 days before 1970-01-01.
  const double days = static_cast<double>(unixDays + 25569);
  return days + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

double TQelgSaveHeader::LocalTimeToDays(std::time_t moment) {
  std::tm local{};
  // A failed conversion yields 0, which HoldsSave reports as no save.
  if (localtime_r(&moment, &local) == nullptr) return 0;
  return DateTimeToDays(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

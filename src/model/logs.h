// What an installation writes down about its messages and its errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/record.h"

namespace tandrel {

// Values of MsgLog.Type, as stored. From the fourth character on, a type is the InOut of its message's TableLog rows.
inline constexpr std::string_view kLogSiteSend = "QZPOUT";
inline constexpr std::string_view kLogForcedSend = "CSTOUT";
inline constexpr std::string_view kLogReceived = "QZPIN";
inline constexpr std::string_view kLogHeartbeat = "HRTBT";
// An action message taken in, which has no TableLog rows. Its RepMsg is the message's RecordNum at the sender and its
// StartTime the time the sender made it, so that the message is known when it comes again.
inline constexpr std::string_view kLogActionMessageIn = "MSGRCV";

// Values of TableLog.InOut.
inline constexpr std::string_view kLogOut = "OUT";
inline constexpr std::string_view kLogIn = "IN";

// Values of ErrorLog.ErrType.
inline constexpr std::string_view kLogError = "S";
inline constexpr std::string_view kLogDiagnostic = "U";

// One message sent or taken in, or one heartbeat.
struct MsgLogRow {
  TANDREL_TABLE(MsgLogRow, "MsgLog");
  TANDREL_FIELD(int64_t, LogNo);
  TANDREL_FIELD(std::string, Type);
  TANDREL_FIELD(std::string, SiteID);
  TANDREL_FIELD(std::string, Source);
  TANDREL_FIELD(std::string, Destination);
  TANDREL_FIELD(int64_t, RepMsg);  // the message number
  TANDREL_FIELD(DateTime, StartTime);
  TANDREL_FIELD(DateTime, StopTime);
  TANDREL_FIELD(int64_t, GroupsOut);     // sent
  TANDREL_FIELD(int64_t, GroupsIn);      // answered with success; at the receiver, taken in
  TANDREL_FIELD(int64_t, GroupsInOk);    // without a rejected row
  TANDREL_FIELD(int64_t, GroupsInProc);  // applied, at the receiver
  TANDREL_FIELD(bool, TableLogSent);
  TANDREL_FIELD(bool, TableLogRecv);
  TANDREL_FIELD(std::string, Status);
};

// One table of one message. The sender's rows follow the message to the destination.
struct TableLogRow {
  TANDREL_TABLE(TableLogRow, "TableLog");
  TANDREL_FIELD(int64_t, LogNo);
  TANDREL_FIELD(int64_t, RepMsg);
  TANDREL_FIELD(std::string, InOut);
  TANDREL_FIELD(std::string, SiteID);
  TANDREL_FIELD(std::string, Destination);
  TANDREL_FIELD(std::string, RepTable);
  TANDREL_FIELD(std::string, RecType);
  TANDREL_FIELD(bool, OpenOK);  // false when the send never started
  TANDREL_FIELD(std::string, Note);
  TANDREL_FIELD(int64_t, RecordsPerGroup);
  TANDREL_FIELD(bool, RecordsReady);  // rows or deletes were waiting
  TANDREL_FIELD(int64_t, RecordsRead);
  TANDREL_FIELD(int64_t, RecordsSent);
  TANDREL_FIELD(int64_t, RecordsUpdateOk);     // marked, or left because they had changed
  TANDREL_FIELD(int64_t, RecordsUpdateError);  // rejected by the destination
  TANDREL_FIELD(int64_t, RecordsDelRead);
  TANDREL_FIELD(int64_t, RecordsDelUpdateOk);
  TANDREL_FIELD(int64_t, RecordsDelUpdateError);
  TANDREL_FIELD(int64_t, GroupsSend);
  TANDREL_FIELD(int64_t, GroupsSendFail);  // tries that failed
  TANDREL_FIELD(int64_t, GroupsAllOk);
  TANDREL_FIELD(DateTime, StartTime);
  TANDREL_FIELD(DateTime, StopTime);
};

// An error or a diagnostic of this program.
struct ErrorLogRow {
  TANDREL_TABLE(ErrorLogRow, "ErrorLog");
  TANDREL_FIELD(std::string, PCName);
  TANDREL_FIELD(std::string, UserName);
  TANDREL_FIELD(DateTime, ErrTime);
  TANDREL_FIELD(int64_t, ErrNum);
  TANDREL_FIELD(std::string, ErrMsg);
  TANDREL_FIELD(std::string, ErrProg);  // the routine that failed
  TANDREL_FIELD(int64_t, ErrLine);
  TANDREL_FIELD(std::string, ErrType);
  TANDREL_FIELD(std::string, ErrCode);  // of a diagnostic
};

// The text of an error number, for a diagnostic that brings none.
struct ErrorsRow {
  TANDREL_TABLE(ErrorsRow, "Errors");
  TANDREL_FIELD(int64_t, ErrNum);
  TANDREL_FIELD(std::string, Message);
};

// A message that the receiving side refused.
struct ErrorMainRow {
  TANDREL_TABLE(ErrorMainRow, "ErrorMain");
  TANDREL_FIELD(std::string, RecordType);
  TANDREL_FIELD(std::string, SiteID);
  TANDREL_FIELD(std::string, Destination);
  TANDREL_FIELD(int64_t, RepMsg);
  TANDREL_FIELD(std::string, RepTable);
  TANDREL_FIELD(int64_t, GroupNo);
  TANDREL_FIELD(std::string, Type);  // the error series
  TANDREL_FIELD(std::string, ErrorNote);
  TANDREL_FIELD(DateTime, ErrorTime);
};

// A row that the receiving side rejected, and how often since FirstTime.
struct ErrorRecordsRow {
  TANDREL_TABLE(ErrorRecordsRow, "ErrorRecords");
  TANDREL_FIELD(std::string, SiteID);
  TANDREL_FIELD(std::string, Destination);
  TANDREL_FIELD(std::string, RecordID);
  TANDREL_FIELD(std::string, RepTable);
  TANDREL_FIELD(int64_t, QtyErrors);
  TANDREL_FIELD(DateTime, FirstTime);
  TANDREL_FIELD(DateTime, LastTime);
  TANDREL_FIELD(int64_t, LastMsg);
  TANDREL_FIELD(int64_t, LastGroupNo);
  TANDREL_FIELD(std::string, ErrorNote);
  TANDREL_FIELD(std::string, Type);  // "NEW" for an insert, "EXS" for an update
};

}  // namespace tandrel

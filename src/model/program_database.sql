-- Tandrel.dbc, an installation's own database: its settings, its view of the network, its queue and its logs.
--
-- Other programs open this file too, so a column's declared type says what it holds. Columns that hold a secret are
-- TEXT, because the protected form is longer than what was typed.

-- Settings, users and computers ---------------------------------------------------------------------------------------

CREATE TABLE System (
  AppName                    CHAR(20) NOT NULL DEFAULT '',
  SystemID                   CHAR(4) NOT NULL DEFAULT '',
  RegisteredName             CHAR(60) NOT NULL DEFAULT '',
  Version                    CHAR(10) NOT NULL DEFAULT '',
  DataVersion                CHAR(10) NOT NULL DEFAULT '',
  DateVer                    DATE NOT NULL DEFAULT '',
  DateUpd                    DATETIME NOT NULL DEFAULT '',
  RegisteredNumber           INTEGER NOT NULL DEFAULT 0,
  PostAddress1               CHAR(21) NOT NULL DEFAULT '',
  PostAddress2               CHAR(21) NOT NULL DEFAULT '',
  PostAddress3               CHAR(16) NOT NULL DEFAULT '',
  PhoneNo                    CHAR(13) NOT NULL DEFAULT '',
  FaxNo                      CHAR(13) NOT NULL DEFAULT '',
  EMail                      CHAR(31) NOT NULL DEFAULT '',
  MultiUser                  BOOLEAN NOT NULL DEFAULT 0,
  MultiRun                   BOOLEAN NOT NULL DEFAULT 0,
  UseLogo                    BOOLEAN NOT NULL DEFAULT 0,
  UseErrLog                  BOOLEAN NOT NULL DEFAULT 0,
  UseDiag                    BOOLEAN NOT NULL DEFAULT 0,
  DiagCodes                  CHAR(100) NOT NULL DEFAULT '',
  ManPltTfrMode              BOOLEAN NOT NULL DEFAULT 0,
  PackRunStart               INTEGER NOT NULL DEFAULT 0,
  SystemConfigAccessCode     TEXT NOT NULL DEFAULT '',
  ManPltTfrAccessCode        TEXT NOT NULL DEFAULT '',
  WsPath                     CHAR(254) NOT NULL DEFAULT '',
  WebServicePassword         TEXT NOT NULL DEFAULT '',
  WebServiceInstalled        CHAR(3) NOT NULL DEFAULT '',
  WebServiceStatus           CHAR(6) NOT NULL DEFAULT '',
  RecheckDelay               INTEGER NOT NULL DEFAULT 0,
  WSCallRetries              INTEGER NOT NULL DEFAULT 0,
  WSCallRetryDelay           INTEGER NOT NULL DEFAULT 0,
  SingleRepPC                BOOLEAN NOT NULL DEFAULT 0,
  TandrelCompID              CHAR(4) NOT NULL DEFAULT '',
  UseRepSchedule             BOOLEAN NOT NULL DEFAULT 0,
  PollHO                     BOOLEAN NOT NULL DEFAULT 0,
  PollHOInterval             INTEGER NOT NULL DEFAULT 0,
  HOSystemID                 CHAR(4) NOT NULL DEFAULT '',
  PollHOZIL                  CHAR(4) NOT NULL DEFAULT '',
  LogErrorSetup              BOOLEAN NOT NULL DEFAULT 0,
  LogErrorRecords            BOOLEAN NOT NULL DEFAULT 0,
  ErrorSystemID              CHAR(4) NOT NULL DEFAULT '',
  ErrorResetTimeout          INTEGER NOT NULL DEFAULT 0,
  DoHeartbeat                BOOLEAN NOT NULL DEFAULT 0,
  NotifyHeartbeat            BOOLEAN NOT NULL DEFAULT 0,
  HeartbeatInterval          INTEGER NOT NULL DEFAULT 0,
  HeartbeatExpiry            INTEGER NOT NULL DEFAULT 0,
  SmtpHost                   CHAR(128) NOT NULL DEFAULT '',
  SmtpUserName               CHAR(128) NOT NULL DEFAULT '',
  SmtpPassword               TEXT NOT NULL DEFAULT '',
  EmailFromAddress           CHAR(128) NOT NULL DEFAULT '',
  EmailFromName              CHAR(56) NOT NULL DEFAULT '',
  HrtBtEmailAddresses        TEXT NOT NULL DEFAULT '',
  UseAutoApply               BOOLEAN NOT NULL DEFAULT 0,
  UseCAP                     BOOLEAN NOT NULL DEFAULT 0,
  AutoApplyTransPeriod       DECIMAL(8,3) NOT NULL DEFAULT 0,
  AutoApplyTransDelay        DECIMAL(8,3) NOT NULL DEFAULT 0,
  AutoApplyPSRDelay          DECIMAL(8,3) NOT NULL DEFAULT 0,
  AutoCompletePSR            CHAR(5) NOT NULL DEFAULT '',
  TandrelSenderRetryPeriod   DECIMAL(8,3) NOT NULL DEFAULT 0,
  TandrelSenderRetryInterval INTEGER NOT NULL DEFAULT 0,
  TandrelServerRetryPeriod   DECIMAL(8,3) NOT NULL DEFAULT 0,
  TandrelServerRetryInterval INTEGER NOT NULL DEFAULT 0,
  ConflictDelay              INTEGER NOT NULL DEFAULT 0,
  ResponseTimeout            INTEGER NOT NULL DEFAULT 0,
  ShutdownTimeout            INTEGER NOT NULL DEFAULT 0,
  ProcessStopDelay           DECIMAL(8,3) NOT NULL DEFAULT 0,
  AutoApplyCheckDelay        INTEGER NOT NULL DEFAULT 0,
  AutoApplyRetryPeriod       DECIMAL(8,3) NOT NULL DEFAULT 0,
  AutoApplyRetryInterval     INTEGER NOT NULL DEFAULT 0,
  AutoApplyRun               BOOLEAN NOT NULL DEFAULT 0,
  AutoApplyCompID            CHAR(4) NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX System_AppName ON System (AppName);

CREATE TABLE User (
  UserName       CHAR(10) NOT NULL DEFAULT '',
  FullName       CHAR(36) NOT NULL DEFAULT '',
  Password       TEXT NOT NULL DEFAULT '',
  AccessLevel    INTEGER NOT NULL DEFAULT 0,
  AccessFlags    INTEGER NOT NULL DEFAULT 0,
  ConfirmExit    BOOLEAN NOT NULL DEFAULT 0,
  AskForPrinters BOOLEAN NOT NULL DEFAULT 0,
  Use600800      BOOLEAN NOT NULL DEFAULT 0,
  Resolution     CHAR(4) NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX User_UserName ON User (UserName);

CREATE TABLE CompID (
  Computer         CHAR(255) NOT NULL DEFAULT '',
  ComputerID       INTEGER NOT NULL DEFAULT 0,
  LastUser         CHAR(10) NOT NULL DEFAULT '',
  ReportPrinter    CHAR(254) NOT NULL DEFAULT '',
  ChartPrinter     CHAR(254) NOT NULL DEFAULT '',
  EdiClientPath    CHAR(254) NOT NULL DEFAULT '',
  EdiClientProfile CHAR(2) NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX CompID_Computer ON CompID (Computer);
CREATE UNIQUE INDEX CompID_ComputerID ON CompID (ComputerID);

-- The replication network ---------------------------------------------------------------------------------------------

CREATE TABLE SystemIDs (
  SystemID     CHAR(4) NOT NULL DEFAULT '',
  Description  CHAR(36) NOT NULL DEFAULT '',
  SendMethod   CHAR(10) NOT NULL DEFAULT '',
  WebServiceID CHAR(10) NOT NULL DEFAULT '',
  Path         CHAR(254) NOT NULL DEFAULT '',
  WSPath       CHAR(254) NOT NULL DEFAULT '',
  Source       BOOLEAN NOT NULL DEFAULT 0,
  Destination  BOOLEAN NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX SystemIDs_SystemID ON SystemIDs (SystemID);

CREATE TABLE WebService (
  WebService            CHAR(10) NOT NULL DEFAULT '',
  Description           CHAR(36) NOT NULL DEFAULT '',
  WsdlAddress           CHAR(254) NOT NULL DEFAULT '',
  DestSystemIDsPassword TEXT NOT NULL DEFAULT '',
  UseAuthentication     BOOLEAN NOT NULL DEFAULT 0,
  WinHttpAuthScheme     INTEGER NOT NULL DEFAULT 0,
  AuthUser              CHAR(30) NOT NULL DEFAULT '',
  AuthPassword          TEXT NOT NULL DEFAULT '',
  UseProxy              BOOLEAN NOT NULL DEFAULT 0,
  ProxyServer           CHAR(128) NOT NULL DEFAULT '',
  ProxyPort             CHAR(5) NOT NULL DEFAULT '',
  ProxyUser             CHAR(32) NOT NULL DEFAULT '',
  ProxyPassword         TEXT NOT NULL DEFAULT '',
  ZipData               BOOLEAN NOT NULL DEFAULT 0,
  SOAPPort              CHAR(128) NOT NULL DEFAULT '',
  Service               CHAR(128) NOT NULL DEFAULT '',
  WsName                CHAR(128) NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX WebService_WebService ON WebService (WebService);

CREATE TABLE QZSystems (
  QZSystems   CHAR(4) NOT NULL DEFAULT '',
  Description CHAR(36) NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX QZSystems_QZSystems ON QZSystems (QZSystems);

CREATE TABLE Site (
  Site                CHAR(4) NOT NULL DEFAULT '',
  Description         CHAR(36) NOT NULL DEFAULT '',
  SiteType            CHAR(1) NOT NULL DEFAULT '',
  QZSystemID          CHAR(4) NOT NULL DEFAULT '',
  QZSystemIDC2        CHAR(4) NOT NULL DEFAULT '',
  TfrInVaroSystemID   CHAR(4) NOT NULL DEFAULT '',
  TfrInVaroSystemIDC2 CHAR(4) NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX Site_Site ON Site (Site);

CREATE TABLE Sites (
  SiteID          CHAR(9) NOT NULL DEFAULT '',
  Description     CHAR(36) NOT NULL DEFAULT '',
  SystemID        CHAR(4) NOT NULL DEFAULT '',
  Site            CHAR(4) NOT NULL DEFAULT '',
  SiteType        CHAR(1) NOT NULL DEFAULT '',
  Destination     CHAR(4) NOT NULL DEFAULT '',
  Status          CHAR(6) NOT NULL DEFAULT '',
  MinTimeDelay    INTEGER NOT NULL DEFAULT 0,
  RepCMA          CHAR(4) NOT NULL DEFAULT '',
  RepLocTrans     BOOLEAN NOT NULL DEFAULT 0,
  RepBinInv       BOOLEAN NOT NULL DEFAULT 0,
  RepPSR          BOOLEAN NOT NULL DEFAULT 0,
  PollPSRLastTime DATETIME NOT NULL DEFAULT '',
  AutoRecon       BOOLEAN NOT NULL DEFAULT 0,
  ReconAtHrs      INTEGER NOT NULL DEFAULT 0,
  ReconAtMins     INTEGER NOT NULL DEFAULT 0,
  AutoReconLast   DATETIME NOT NULL DEFAULT '',
  RepPackRunQty   BOOLEAN NOT NULL DEFAULT 0,
  RepBins         BOOLEAN NOT NULL DEFAULT 0,
  RepBinsNSS      BOOLEAN NOT NULL DEFAULT 0,
  RepRejAnal      BOOLEAN NOT NULL DEFAULT 0,
  RepPackInvty    BOOLEAN NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX Sites_SiteID ON Sites (SiteID);

CREATE TABLE RepTables (
  RepTable        CHAR(20) NOT NULL DEFAULT '',
  Description     CHAR(36) NOT NULL DEFAULT '',
  RecordsPerGroup INTEGER NOT NULL DEFAULT 0,
  Sequence        CHAR(3) NOT NULL DEFAULT '',
  SiteTypes       CHAR(4) NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX RepTables_RepTable ON RepTables (RepTable);

-- The control form holds this table open, but nothing is ever excluded by it.
CREATE TABLE RepExclude (
  SiteID   CHAR(9) NOT NULL DEFAULT '',
  RepTable CHAR(20) NOT NULL DEFAULT ''
);

CREATE TABLE ErrorType (
  ErrorType    CHAR(20) NOT NULL DEFAULT '',
  Description  CHAR(36) NOT NULL DEFAULT '',
  QtyForError  INTEGER NOT NULL DEFAULT 0,
  DelayOnError INTEGER NOT NULL DEFAULT 0,
  cTreatment   CHAR(10) NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX ErrorType_ErrorType ON ErrorType (ErrorType);

CREATE TABLE Schedule (
  ID          INTEGER NOT NULL DEFAULT 0,
  Description CHAR(254) NOT NULL DEFAULT '',
  Start       INTEGER NOT NULL DEFAULT 0,
  Stop        INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX Schedule_ID ON Schedule (ID);

-- Work in progress ----------------------------------------------------------------------------------------------------

CREATE TABLE TransNum (
  RecordType CHAR(8) NOT NULL DEFAULT '',
  TransNo    INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX TransNum_RecordType ON TransNum (RecordType);

CREATE TABLE ActionMsg (
  RecordNum       INTEGER PRIMARY KEY AUTOINCREMENT,
  MsgType         CHAR(10) NOT NULL DEFAULT '',
  MsgSubType      CHAR(10) NOT NULL DEFAULT '',
  MsgFrom         CHAR(4) NOT NULL DEFAULT '',
  MsgTo           CHAR(4) NOT NULL DEFAULT '',
  ZILDB           BOOLEAN NOT NULL DEFAULT 0,
  Reference       CHAR(6) NOT NULL DEFAULT '',
  IntoDB          CHAR(4) NOT NULL DEFAULT '',
  Created         DATETIME NOT NULL DEFAULT '',
  CreatedBy       CHAR(10) NOT NULL DEFAULT '',
  ActionStart     DATETIME NOT NULL DEFAULT '',
  MsgFromID       CHAR(11) NOT NULL DEFAULT '',
  SiteID          CHAR(9) NOT NULL DEFAULT '',
  SystemID        CHAR(4) NOT NULL DEFAULT '',
  DataVersion     CHAR(10) NOT NULL DEFAULT '',
  CSRefSuccess    BOOLEAN NOT NULL DEFAULT 0,
  PCSSuccess      BOOLEAN NOT NULL DEFAULT 0,
  TransSuccess    BOOLEAN NOT NULL DEFAULT 0,
  TTTempPcSuccess BOOLEAN NOT NULL DEFAULT 0,
  PackIDSuccess   BOOLEAN NOT NULL DEFAULT 0,
  RevRepComplete  BOOLEAN NOT NULL DEFAULT 0,
  ReqRevRep       BOOLEAN NOT NULL DEFAULT 0,
  OrgRecordNum    INTEGER NOT NULL DEFAULT 0,
  CSRefID         CHAR(18) NOT NULL DEFAULT '',
  RepTransID      CHAR(12) NOT NULL DEFAULT '',
  Note            CHAR(50) NOT NULL DEFAULT '',
  ActionComplete  DATETIME NOT NULL DEFAULT '',
  RecDest         BOOLEAN NOT NULL DEFAULT 0,
  HOMsgNumber     INTEGER NOT NULL DEFAULT 0,
  SystemIDTo      CHAR(4) NOT NULL DEFAULT '',
  ReqQZSystem     CHAR(4) NOT NULL DEFAULT '',
  SiteType        CHAR(1) NOT NULL DEFAULT '',
  Acknowledged    DATETIME NOT NULL DEFAULT '',
  RRPCS           BOOLEAN NOT NULL DEFAULT 0,
  ReconGrower     CHAR(5) NOT NULL DEFAULT '',
  ReconMaterial   CHAR(5) NOT NULL DEFAULT '',
  ReconDim1       CHAR(12) NOT NULL DEFAULT '',
  ReconDim2       CHAR(12) NOT NULL DEFAULT '',
  ReconDim3       CHAR(12) NOT NULL DEFAULT ''
);
CREATE INDEX ActionMsg_RepTransID ON ActionMsg (RepTransID);
CREATE INDEX ActionMsg_HOMsgNumber ON ActionMsg (HOMsgNumber);
CREATE INDEX ActionMsg_ReqQZSystem ON ActionMsg (ReqQZSystem);
CREATE INDEX ActionMsg_MsgSubType ON ActionMsg (MsgSubType);
CREATE INDEX ActionMsg_Reference ON ActionMsg (Reference);
-- The queue is never emptied, so a cycle reads it through these two. Their conditions are those of action_msg.h.
CREATE INDEX ActionMsg_Open ON ActionMsg (MsgSubType, ActionComplete)
  WHERE MsgType <> 'ERROR' AND ActionComplete = '' AND RecDest = 0 AND RevRepComplete = 0;
CREATE INDEX ActionMsg_Tasks ON ActionMsg (MsgType, Created)
  WHERE MsgType <> 'ERROR' AND ActionComplete = '' AND RecDest = 0 AND RevRepComplete = 0 AND MsgSubType <> 'MDATOUT'
    AND NOT (MsgType = '' AND MsgSubType IN ('AUTOMTL', 'AUTOGR', 'MTLPERGR', 'GRPERMTL'));

CREATE TABLE ReconData (
  TransNo       INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID    CHAR(12) NOT NULL DEFAULT '',
  MsgRepID      CHAR(12) NOT NULL DEFAULT '',
  Grower        CHAR(5) NOT NULL DEFAULT '',
  Material      CHAR(5) NOT NULL DEFAULT '',
  Dim1          CHAR(12) NOT NULL DEFAULT '',
  Dim2          CHAR(12) NOT NULL DEFAULT '',
  Dim3          CHAR(12) NOT NULL DEFAULT '',
  Qty1          DECIMAL(12,4) NOT NULL DEFAULT 0,
  Qty2          DECIMAL(12,4) NOT NULL DEFAULT 0,
  Qty1a         DECIMAL(12,4) NOT NULL DEFAULT 0,
  Qty2a         DECIMAL(12,4) NOT NULL DEFAULT 0,
  QryInstoreFrt INTEGER NOT NULL DEFAULT 0,
  QryLoadedFrt  INTEGER NOT NULL DEFAULT 0,
  FPT           DECIMAL(12,4) NOT NULL DEFAULT 0
);
CREATE INDEX ReconData_RepTransID ON ReconData (RepTransID);
CREATE INDEX ReconData_ReconID ON ReconData (MsgRepID, Grower, Material, Dim1, Dim2, Dim3);

CREATE TABLE RevRepPallets (
  Pallet      CHAR(20) NOT NULL DEFAULT '',
  ActionMsgNo INTEGER NOT NULL DEFAULT 0,
  Complete    BOOLEAN NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX RevRepPallets_Pallet ON RevRepPallets (Pallet);
CREATE INDEX RevRepPallets_ActionMsgNo ON RevRepPallets (ActionMsgNo);

-- The rows that a pull passed over for want of a key, to be asked for again once the head office has mended them: of
-- pallet status, holds and instructions by their log number, which the mend leaves as it was, and of a transfer
-- (ActionMsgNo) by their TransNo at the head office, with the pallet among whose pack IDs they came. A transfer also
-- keeps here, as Taken, the rows that came, which are the site's from then on; Unsure while it is not known that the
-- site's database kept them. A file of an earlier build is given this table, and its indexes, at start; one whose table
-- has no Pallet, Taken or Unsure yet is given those.
CREATE TABLE PassedOver (
  SiteID      CHAR(9) NOT NULL DEFAULT '',
  RepTable    CHAR(20) NOT NULL DEFAULT '',
  ActionMsgNo INTEGER NOT NULL DEFAULT 0,
  LogNum      INTEGER NOT NULL DEFAULT 0,
  Pallet      CHAR(20) NOT NULL DEFAULT '',
  Taken       BOOLEAN NOT NULL DEFAULT 0,
  Unsure      BOOLEAN NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX PassedOver_SiteID ON PassedOver (SiteID, RepTable, ActionMsgNo, LogNum);

-- Logs ----------------------------------------------------------------------------------------------------------------

CREATE TABLE MsgLog (
  LogNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  Type         CHAR(6) NOT NULL DEFAULT '',
  SiteID       CHAR(9) NOT NULL DEFAULT '',
  Source       CHAR(4) NOT NULL DEFAULT '',
  Destination  CHAR(4) NOT NULL DEFAULT '',
  RepMsg       INTEGER NOT NULL DEFAULT 0,
  StartTime    DATETIME NOT NULL DEFAULT '',
  StopTime     DATETIME NOT NULL DEFAULT '',
  GroupsOut    INTEGER NOT NULL DEFAULT 0,
  GroupsIn     INTEGER NOT NULL DEFAULT 0,
  GroupsInOk   INTEGER NOT NULL DEFAULT 0,
  GroupsInProc INTEGER NOT NULL DEFAULT 0,
  TableLogSent BOOLEAN NOT NULL DEFAULT 0,
  TableLogRecv BOOLEAN NOT NULL DEFAULT 0,
  Status       CHAR(20) NOT NULL DEFAULT ''
);
CREATE INDEX MsgLog_MsgLogID ON MsgLog (Type, SiteID, RepMsg);
CREATE INDEX MsgLog_LastStart ON MsgLog (Type, SiteID, StartTime);
CREATE INDEX MsgLog_LastStop ON MsgLog (Type, SiteID, StopTime);
-- For the log viewer's order and its lists of criteria.
CREATE INDEX MsgLog_StopTime ON MsgLog (StopTime);
CREATE INDEX MsgLog_RepMsg ON MsgLog (RepMsg);
CREATE INDEX MsgLog_Source ON MsgLog (Source);
CREATE INDEX MsgLog_Destination ON MsgLog (Destination);

CREATE TABLE TableLog (
  LogNo                 INTEGER PRIMARY KEY AUTOINCREMENT,
  RepMsg                INTEGER NOT NULL DEFAULT 0,
  InOut                 CHAR(3) NOT NULL DEFAULT '',
  SiteID                CHAR(9) NOT NULL DEFAULT '',
  Destination           CHAR(4) NOT NULL DEFAULT '',
  RepTable              CHAR(20) NOT NULL DEFAULT '',
  RecType               CHAR(3) NOT NULL DEFAULT '',
  OpenOK                BOOLEAN NOT NULL DEFAULT 0,
  Note                  CHAR(100) NOT NULL DEFAULT '',
  RecordsPerGroup       INTEGER NOT NULL DEFAULT 0,
  RecordsReady          BOOLEAN NOT NULL DEFAULT 0,
  RecordsRead           INTEGER NOT NULL DEFAULT 0,
  RecordsSent           INTEGER NOT NULL DEFAULT 0,
  RecordsUpdateOk       INTEGER NOT NULL DEFAULT 0,
  RecordsUpdateError    INTEGER NOT NULL DEFAULT 0,
  RecordsDelRead        INTEGER NOT NULL DEFAULT 0,
  RecordsDelUpdateOk    INTEGER NOT NULL DEFAULT 0,
  RecordsDelUpdateError INTEGER NOT NULL DEFAULT 0,
  GroupsSend            INTEGER NOT NULL DEFAULT 0,
  GroupsSendFail        INTEGER NOT NULL DEFAULT 0,
  GroupsAllOk           INTEGER NOT NULL DEFAULT 0,
  StartTime             DATETIME NOT NULL DEFAULT '',
  StopTime              DATETIME NOT NULL DEFAULT ''
);
CREATE INDEX TableLog_RepMsg ON TableLog (RepMsg, SiteID);

CREATE TABLE ErrorLog (
  PCName   CHAR(64) NOT NULL DEFAULT '',
  UserName CHAR(10) NOT NULL DEFAULT '',
  ErrTime  DATETIME NOT NULL DEFAULT '',
  ErrNum   INTEGER NOT NULL DEFAULT 0,
  ErrMsg   CHAR(254) NOT NULL DEFAULT '',
  ErrProg  CHAR(100) NOT NULL DEFAULT '',
  ErrLine  INTEGER NOT NULL DEFAULT 0,
  ErrType  CHAR(1) NOT NULL DEFAULT '',
  ErrCode  CHAR(10) NOT NULL DEFAULT ''
);
CREATE INDEX ErrorLog_ErrTime ON ErrorLog (ErrTime);

CREATE TABLE Errors (
  ErrNum  INTEGER NOT NULL DEFAULT 0,
  Message CHAR(100) NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX Errors_ErrNum ON Errors (ErrNum);

CREATE TABLE ErrorMain (
  RecordType  CHAR(3) NOT NULL DEFAULT '',
  SiteID      CHAR(9) NOT NULL DEFAULT '',
  Destination CHAR(4) NOT NULL DEFAULT '',
  RepMsg      INTEGER NOT NULL DEFAULT 0,
  RepTable    CHAR(20) NOT NULL DEFAULT '',
  GroupNo     INTEGER NOT NULL DEFAULT 0,
  Type        CHAR(10) NOT NULL DEFAULT '',
  ErrorNote   CHAR(254) NOT NULL DEFAULT '',
  ErrorTime   DATETIME NOT NULL DEFAULT ''
);
CREATE INDEX ErrorMain_ErrorTime ON ErrorMain (ErrorTime);

CREATE TABLE ErrorRecords (
  SiteID      CHAR(9) NOT NULL DEFAULT '',
  Destination CHAR(4) NOT NULL DEFAULT '',
  RecordID    CHAR(20) NOT NULL DEFAULT '',
  RepTable    CHAR(20) NOT NULL DEFAULT '',
  QtyErrors   INTEGER NOT NULL DEFAULT 0,
  FirstTime   DATETIME NOT NULL DEFAULT '',
  LastTime    DATETIME NOT NULL DEFAULT '',
  LastMsg     INTEGER NOT NULL DEFAULT 0,
  LastGroupNo INTEGER NOT NULL DEFAULT 0,
  ErrorNote   CHAR(100) NOT NULL DEFAULT '',
  Type        CHAR(3) NOT NULL DEFAULT ''
);
CREATE INDEX ErrorRecords_ErrRecID ON ErrorRecords (SiteID, RepTable, RecordID);

-- Reports and table tools ---------------------------------------------------------------------------------------------

CREATE TABLE RptCrit (
  ReportID       CHAR(30) NOT NULL DEFAULT '',
  UserName       CHAR(10) NOT NULL DEFAULT '',
  ReportType     CHAR(20) NOT NULL DEFAULT '',
  iSortOrder     INTEGER NOT NULL DEFAULT 0,
  UseNextTime    BOOLEAN NOT NULL DEFAULT 0,
  CriteriaString TEXT NOT NULL DEFAULT '',
  LabelID        CHAR(10) NOT NULL DEFAULT '',
  cSortOrder     CHAR(64) NOT NULL DEFAULT '',
  cSortOrder2    CHAR(20) NOT NULL DEFAULT '',
  DataLevel      INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX RptCrit_ReportID ON RptCrit (ReportID);

CREATE TABLE RptFrmt (
  ReportCall CHAR(20) NOT NULL DEFAULT '',
  GrpSort    INTEGER NOT NULL DEFAULT 0,
  Frmtrept   CHAR(20) NOT NULL DEFAULT '',
  FrmtDesc   CHAR(60) NOT NULL DEFAULT ''
);
CREATE INDEX RptFrmt_ReportCall ON RptFrmt (ReportCall, GrpSort);

CREATE TABLE Tables (
  "Table"    CHAR(20) NOT NULL DEFAULT '',
  Descript   CHAR(60) NOT NULL DEFAULT '',
  IndexTag   CHAR(20) NOT NULL DEFAULT '',
  Initialise CHAR(1) NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX Tables_Table ON Tables ("Table");

CREATE TABLE ChangLog (
  "When"  DATETIME NOT NULL DEFAULT '',
  Who     CHAR(10) NOT NULL DEFAULT '',
  Changes TEXT NOT NULL DEFAULT ''
);
CREATE INDEX ChangLog_When ON ChangLog ("When");

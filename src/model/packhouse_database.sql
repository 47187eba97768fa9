-- A stand-in for Varo.dbc, for where the packhouse product is not at hand: the tables and fields that Tandrel names.
-- The real layout belongs to the packhouse product, and nothing but the installer may assume this one.
--
-- TransNo numbers itself, except in the tables that take it from a counter of TransNum. The indexes named Waiting hold
-- only the rows still to be sent, so a visit costs the same however many have gone. The tables of which Tandrel knows
-- no more than their order are added by schema.cpp.

-- The system and its counters -----------------------------------------------------------------------------------------

CREATE TABLE System (
  SystemID             CHAR(4) NOT NULL DEFAULT '',
  Version              CHAR(10) NOT NULL DEFAULT '',
  DataVersion          CHAR(10) NOT NULL DEFAULT '',
  SysLock              BOOLEAN NOT NULL DEFAULT 0,
  SysLockDateTime      DATETIME NOT NULL DEFAULT '',
  RegistedNumber       INTEGER NOT NULL DEFAULT 0,
  AutoApplyVersionMin  CHAR(10) NOT NULL DEFAULT '',
  PackRunNeedClass     INTEGER NOT NULL DEFAULT 0,
  PSRUseGrNote         BOOLEAN NOT NULL DEFAULT 0,
  PSRUpdatePRunHolds   BOOLEAN NOT NULL DEFAULT 0,
  AutoHoldPreload      BOOLEAN NOT NULL DEFAULT 0,
  NonZil               BOOLEAN NOT NULL DEFAULT 0,
  IgnoreOEHoldOnClass1 BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE TransNum (
  RecordType CHAR(8) NOT NULL DEFAULT '',
  TransNo    INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX TransNum_RecordType ON TransNum (RecordType);

CREATE TABLE DelTrans (
  DelTransNo     INTEGER NOT NULL DEFAULT 0,
  "Table"        CHAR(8) NOT NULL DEFAULT '',
  TransNo        INTEGER NOT NULL DEFAULT 0,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Site           CHAR(4) NOT NULL DEFAULT '',
  Packhouse      CHAR(4) NOT NULL DEFAULT '',
  RecordType     CHAR(3) NOT NULL DEFAULT '',
  RecordSubType  CHAR(3) NOT NULL DEFAULT '',
  KNZBatch       INTEGER NOT NULL DEFAULT 0,
  Pallet         CHAR(8) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX DelTrans_DelTransNo ON DelTrans (DelTransNo);
CREATE INDEX DelTrans_Waiting ON DelTrans (RepBatch, DelTransNo) WHERE RepBatch = 0;

-- Code tables ---------------------------------------------------------------------------------------------------------

CREATE TABLE ValidCom (
  Material    CHAR(5) NOT NULL DEFAULT '',
  Description CHAR(36) NOT NULL DEFAULT '',
  FPT         DECIMAL(12,4) NOT NULL DEFAULT 0
);
CREATE INDEX ValidCom_Material ON ValidCom (Material);

CREATE TABLE HoldArea (
  Area        CHAR(2) NOT NULL DEFAULT '',
  Description CHAR(36) NOT NULL DEFAULT '',
  Position    INTEGER NOT NULL DEFAULT 0,
  KeyHold     BOOLEAN NOT NULL DEFAULT 0,
  HoldAreas   CHAR(90) NOT NULL DEFAULT '',
  HoldString  CHAR(30) NOT NULL DEFAULT ''
);
CREATE INDEX HoldArea_Area ON HoldArea (Area);

CREATE TABLE HoldBlok (
  HoldBlock   CHAR(2) NOT NULL DEFAULT '',
  Description CHAR(36) NOT NULL DEFAULT '',
  Position    INTEGER NOT NULL DEFAULT 0,
  HoldString  CHAR(10) NOT NULL DEFAULT ''
);
CREATE INDEX HoldBlok_HoldBlock ON HoldBlok (HoldBlock);

CREATE TABLE HoldInt (
  HoldInt     CHAR(2) NOT NULL DEFAULT '',
  Description CHAR(36) NOT NULL DEFAULT '',
  Position    INTEGER NOT NULL DEFAULT 0,
  HoldString  CHAR(40) NOT NULL DEFAULT '',
  Blocked     BOOLEAN NOT NULL DEFAULT 0,
  LiftLock    BOOLEAN NOT NULL DEFAULT 0,
  ManageByCMS BOOLEAN NOT NULL DEFAULT 0
);
CREATE INDEX HoldInt_HoldInt ON HoldInt (HoldInt);

CREATE TABLE LoadoutStatus (
  LOStatus       CHAR(4) NOT NULL DEFAULT '',
  Description    CHAR(36) NOT NULL DEFAULT '',
  BlockApplyHold BOOLEAN NOT NULL DEFAULT 0
);
CREATE INDEX LoadoutStatus_LOStatus ON LoadoutStatus (LOStatus);

-- Pallets -------------------------------------------------------------------------------------------------------------

CREATE TABLE PCS (
  TransNo          INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID       CHAR(20) NOT NULL DEFAULT '',
  RecordType       CHAR(2) NOT NULL DEFAULT '',
  Pallet           CHAR(8) NOT NULL DEFAULT '',
  PalletID         CHAR(20) NOT NULL DEFAULT '',
  Site             CHAR(4) NOT NULL DEFAULT '',
  Coolstore        CHAR(4) NOT NULL DEFAULT '',
  Grower           CHAR(5) NOT NULL DEFAULT '',
  PackRun          CHAR(12) NOT NULL DEFAULT '',
  MatArea          CHAR(12) NOT NULL DEFAULT '',
  SubBatch         CHAR(12) NOT NULL DEFAULT '',
  Material         CHAR(5) NOT NULL DEFAULT '',
  Class            CHAR(2) NOT NULL DEFAULT '',
  Size             CHAR(4) NOT NULL DEFAULT '',
  Packtype         CHAR(6) NOT NULL DEFAULT '',
  StoreMethod      CHAR(2) NOT NULL DEFAULT '',
  Packs            INTEGER NOT NULL DEFAULT 0,
  Fruit            INTEGER NOT NULL DEFAULT 0,
  InstoreFruit     INTEGER NOT NULL DEFAULT 0,
  CooledFruit      INTEGER NOT NULL DEFAULT 0,
  HoldMarket       CHAR(30) NOT NULL DEFAULT '',
  HoldBlock        CHAR(10) NOT NULL DEFAULT '',
  HoldInt          CHAR(40) NOT NULL DEFAULT '',
  DirectCMA        BOOLEAN NOT NULL DEFAULT 0,
  OwnedByFP        BOOLEAN NOT NULL DEFAULT 0,
  CondIndr         CHAR(2) NOT NULL DEFAULT '',
  QualityIndr      CHAR(2) NOT NULL DEFAULT '',
  Maturity         CHAR(2) NOT NULL DEFAULT '',
  LO_Type          CHAR(2) NOT NULL DEFAULT '',
  LO_Reference     CHAR(6) NOT NULL DEFAULT '',
  LO_Preload       CHAR(1) NOT NULL DEFAULT '',
  LO_DelReq        CHAR(7) NOT NULL DEFAULT '',
  LO_PreAllocOrder CHAR(10) NOT NULL DEFAULT '',
  LO_AllocateRef   CHAR(10) NOT NULL DEFAULT '',
  LO_OrderLine     INTEGER NOT NULL DEFAULT 0,
  LO_SCMLine       CHAR(4) NOT NULL DEFAULT '',
  LO_Priority      INTEGER NOT NULL DEFAULT 0,
  LOPLocked        BOOLEAN NOT NULL DEFAULT 0,
  SysOrder         INTEGER NOT NULL DEFAULT 0,
  PostedInv        BOOLEAN NOT NULL DEFAULT 0,
  InvUpdFrt        INTEGER NOT NULL DEFAULT 0,
  RepSent          BOOLEAN NOT NULL DEFAULT 0,
  DontReplicate    BOOLEAN NOT NULL DEFAULT 0,
  RepBatch         INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch   INTEGER NOT NULL DEFAULT 0,
  CreateDateTime   DATETIME NOT NULL DEFAULT '',
  RepSeconds       DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PCS_RepTransID ON PCS (RepTransID);
CREATE INDEX PCS_PSSmy ON PCS (Pallet, RecordType);
CREATE INDEX PCS_PackRun ON PCS (PackRun, RecordType, Pallet);
CREATE INDEX PCS_LoadOut ON PCS (LO_Reference, LO_Type, Site);
CREATE INDEX PCS_Waiting ON PCS (Site, TransNo) WHERE RepBatch = 0;

CREATE TABLE TRANS (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  RecordType     CHAR(3) NOT NULL DEFAULT '',
  RecordSubType  CHAR(3) NOT NULL DEFAULT '',
  Event          CHAR(3) NOT NULL DEFAULT '',
  SubIndr        CHAR(1) NOT NULL DEFAULT '',
  HdrTransRef    CHAR(18) NOT NULL DEFAULT '',
  Reference      CHAR(6) NOT NULL DEFAULT '',
  ISO            CHAR(7) NOT NULL DEFAULT '',
  CSRefNote      CHAR(40) NOT NULL DEFAULT '',
  Pallet         CHAR(8) NOT NULL DEFAULT '',
  PalletID       CHAR(20) NOT NULL DEFAULT '',
  Site           CHAR(4) NOT NULL DEFAULT '',
  Coolstore      CHAR(4) NOT NULL DEFAULT '',
  Grower         CHAR(5) NOT NULL DEFAULT '',
  PackRun        CHAR(12) NOT NULL DEFAULT '',
  MatArea        CHAR(12) NOT NULL DEFAULT '',
  Material       CHAR(5) NOT NULL DEFAULT '',
  TotalFruit     INTEGER NOT NULL DEFAULT 0,
  Packs          INTEGER NOT NULL DEFAULT 0,
  Fruit          INTEGER NOT NULL DEFAULT 0,
  CMAMarket      CHAR(4) NOT NULL DEFAULT '',
  CMABlock       CHAR(4) NOT NULL DEFAULT '',
  CIHInt         CHAR(4) NOT NULL DEFAULT '',
  CondIndr       CHAR(2) NOT NULL DEFAULT '',
  QualityIndr    CHAR(2) NOT NULL DEFAULT '',
  Maturity       CHAR(2) NOT NULL DEFAULT '',
  Trans_Note     CHAR(40) NOT NULL DEFAULT '',
  UserName       CHAR(10) NOT NULL DEFAULT '',
  Version        CHAR(10) NOT NULL DEFAULT '',
  KNZBatch       INTEGER NOT NULL DEFAULT 0,
  PostedInv      BOOLEAN NOT NULL DEFAULT 0,
  RepSent        BOOLEAN NOT NULL DEFAULT 0,
  DontReplicate  BOOLEAN NOT NULL DEFAULT 0,
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX TRANS_RepTransID ON TRANS (RepTransID);
CREATE INDEX TRANS_Pallet ON TRANS (Pallet);
CREATE INDEX TRANS_Waiting ON TRANS (Site, TransNo) WHERE RepBatch = 0;

CREATE TABLE CSREF (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  CSRefID        CHAR(18) NOT NULL DEFAULT '',
  Reference      CHAR(6) NOT NULL DEFAULT '',
  Site           CHAR(4) NOT NULL DEFAULT '',
  Coolstore      CHAR(4) NOT NULL DEFAULT '',
  Type           CHAR(3) NOT NULL DEFAULT '',
  Event          CHAR(3) NOT NULL DEFAULT '',
  ISO            CHAR(7) NOT NULL DEFAULT '',
  LOStatus       CHAR(4) NOT NULL DEFAULT '',
  CSRefNote      CHAR(40) NOT NULL DEFAULT '',
  DontReplicate  BOOLEAN NOT NULL DEFAULT 0,
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX CSREF_RepTransID ON CSREF (RepTransID);
CREATE INDEX CSREF_CSRefID ON CSREF (CSRefID);
CREATE INDEX CSREF_Reference ON CSREF (Reference);
CREATE INDEX CSREF_Waiting ON CSREF (Site, TransNo) WHERE RepBatch = 0;

CREATE TABLE NFREF (
  TransNo        INTEGER NOT NULL DEFAULT 0,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Site           CHAR(4) NOT NULL DEFAULT '',
  Reference      CHAR(6) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX NFREF_RepTransID ON NFREF (RepTransID);
CREATE INDEX NFREF_Waiting ON NFREF (Site, TransNo) WHERE RepBatch = 0;

CREATE TABLE LOCTRANS (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Site           CHAR(4) NOT NULL DEFAULT '',
  Pallet         CHAR(8) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX LOCTRANS_RepTransID ON LOCTRANS (RepTransID);
CREATE INDEX LOCTRANS_Waiting ON LOCTRANS (Site, TransNo) WHERE RepBatch = 0;

CREATE TABLE WHARFRETURNS (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Site           CHAR(4) NOT NULL DEFAULT '',
  Pallet         CHAR(8) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX WHARFRETURNS_RepTransID ON WHARFRETURNS (RepTransID);
CREATE INDEX WHARFRETURNS_Waiting ON WHARFRETURNS (Site, TransNo) WHERE RepBatch = 0;

CREATE TABLE PRECLEARANCE (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Site           CHAR(4) NOT NULL DEFAULT '',
  Pallet         CHAR(8) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PRECLEARANCE_RepTransID ON PRECLEARANCE (RepTransID);
CREATE INDEX PRECLEARANCE_Pallet ON PRECLEARANCE (Pallet);
CREATE INDEX PRECLEARANCE_Waiting ON PRECLEARANCE (Site, TransNo) WHERE RepBatch = 0;

CREATE TABLE PACKID (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  PackID         CHAR(20) NOT NULL DEFAULT '',
  Pallet         CHAR(8) NOT NULL DEFAULT '',
  RepSite        CHAR(4) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PACKID_RepTransID ON PACKID (RepTransID);
CREATE INDEX PACKID_PackID ON PACKID (PackID);
CREATE INDEX PACKID_Pallet ON PACKID (Pallet, PackID);
CREATE INDEX PACKID_Waiting ON PACKID (TransNo) WHERE RepBatch = 0 OR RepBatch <= 0;

CREATE TABLE TTTEMPPC (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  TempPC         CHAR(20) NOT NULL DEFAULT '',
  Pallet         CHAR(8) NOT NULL DEFAULT '',
  LastSite       CHAR(4) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX TTTEMPPC_RepTransID ON TTTEMPPC (RepTransID);
CREATE INDEX TTTEMPPC_TempPC ON TTTEMPPC (TempPC);
CREATE INDEX TTTEMPPC_Pallet ON TTTEMPPC (Pallet, TempPC);
CREATE INDEX TTTEMPPC_Waiting ON TTTEMPPC (TransNo) WHERE RepBatch = 0 OR RepBatch <= 0;

CREATE TABLE LOPTRANS (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Site           CHAR(4) NOT NULL DEFAULT '',
  Pallet         CHAR(8) NOT NULL DEFAULT '',
  Event          CHAR(3) NOT NULL DEFAULT '',
  Username       CHAR(10) NOT NULL DEFAULT '',
  Grower         CHAR(5) NOT NULL DEFAULT '',
  Packrun        CHAR(12) NOT NULL DEFAULT '',
  Matarea        CHAR(12) NOT NULL DEFAULT '',
  LO_OriginalGS  INTEGER NOT NULL DEFAULT 0,
  LO_NewGS       INTEGER NOT NULL DEFAULT 0,
  LO_OriginalPS  INTEGER NOT NULL DEFAULT 0,
  LO_NewPS       INTEGER NOT NULL DEFAULT 0,
  Reason         CHAR(40) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX LOPTRANS_RepTransID ON LOPTRANS (RepTransID);
CREATE INDEX LOPTRANS_Waiting ON LOPTRANS (RepBatch, TransNo) WHERE RepBatch = 0;

-- Holds and central instructions --------------------------------------------------------------------------------------

CREATE TABLE PSRSTATUS (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  PSRStatus      CHAR(14) NOT NULL DEFAULT '',
  Packrun        CHAR(12) NOT NULL DEFAULT '',
  Grower         CHAR(5) NOT NULL DEFAULT '',
  PackISO        CHAR(7) NOT NULL DEFAULT '',
  Phyto          CHAR(1) NOT NULL DEFAULT '',
  HoldMarket     CHAR(30) NOT NULL DEFAULT '',
  HoldNP         BOOLEAN NOT NULL DEFAULT 0,
  HoldNO         BOOLEAN NOT NULL DEFAULT 0,
  CombinePest    CHAR(100) NOT NULL DEFAULT '',
  ChangeFlag     CHAR(4) NOT NULL DEFAULT '',
  LastAction     CHAR(20) NOT NULL DEFAULT '',
  LastHoldID     CHAR(20) NOT NULL DEFAULT '',
  Grader         CHAR(10) NOT NULL DEFAULT '',
  AutoDone       BOOLEAN NOT NULL DEFAULT 0,
  SvrLogNum      INTEGER NOT NULL DEFAULT 0,
  ServerTime     DATETIME NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PSRSTATUS_RepTransID ON PSRSTATUS (RepTransID);
CREATE INDEX PSRSTATUS_PSRStatus ON PSRSTATUS (PSRStatus);
CREATE INDEX PSRSTATUS_Grower ON PSRSTATUS (Grower, PackISO);
CREATE INDEX PSRSTATUS_SvrLogNum ON PSRSTATUS (SvrLogNum);
CREATE INDEX PSRSTATUS_Open ON PSRSTATUS (AutoDone, PSRStatus) WHERE AutoDone = 0;
CREATE INDEX PSRSTATUS_Waiting ON PSRSTATUS (RepBatch, TransNo) WHERE RepBatch = 0;

CREATE TABLE PSRHOLDS (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  PSRHoldID      CHAR(20) NOT NULL DEFAULT '',
  PSRStatus      CHAR(14) NOT NULL DEFAULT '',
  HoldType       CHAR(2) NOT NULL DEFAULT '',
  HoldStatus     CHAR(1) NOT NULL DEFAULT '',
  Grower         CHAR(5) NOT NULL DEFAULT '',
  PackISO        CHAR(7) NOT NULL DEFAULT '',
  HoldMarket     CHAR(30) NOT NULL DEFAULT '',
  HoldNP         BOOLEAN NOT NULL DEFAULT 0,
  HoldNO         BOOLEAN NOT NULL DEFAULT 0,
  Pest           CHAR(20) NOT NULL DEFAULT '',
  Grader         CHAR(10) NOT NULL DEFAULT '',
  SvrLogNum      INTEGER NOT NULL DEFAULT 0,
  ServerTime     DATETIME NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PSRHOLDS_RepTransID ON PSRHOLDS (RepTransID);
CREATE INDEX PSRHOLDS_PSRStatus ON PSRHOLDS (PSRStatus);
CREATE INDEX PSRHOLDS_Grower ON PSRHOLDS (Grower, PackISO);
CREATE INDEX PSRHOLDS_SvrLogNum ON PSRHOLDS (SvrLogNum);
CREATE INDEX PSRHOLDS_Waiting ON PSRHOLDS (RepBatch, TransNo) WHERE RepBatch = 0;

CREATE TABLE CENTRALAPPLY (
  TransNo          INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID       CHAR(20) NOT NULL DEFAULT '',
  ApplyID          CHAR(20) NOT NULL DEFAULT '',
  ApplyLogID       INTEGER NOT NULL DEFAULT 0,
  ApplyType        CHAR(6) NOT NULL DEFAULT '',
  ItemToSet        CHAR(10) NOT NULL DEFAULT '',
  SetToValue       CHAR(10) NOT NULL DEFAULT '',
  Packrun          CHAR(12) NOT NULL DEFAULT '',
  ApplyPackrun     BOOLEAN NOT NULL DEFAULT 0,
  LO_Priority      INTEGER NOT NULL DEFAULT 0,
  Size             CHAR(4) NOT NULL DEFAULT '',
  Class            CHAR(2) NOT NULL DEFAULT '',
  Packtype         CHAR(6) NOT NULL DEFAULT '',
  Site             CHAR(4) NOT NULL DEFAULT '',
  Shipment         CHAR(1) NOT NULL DEFAULT '',
  UpdatePreloaded  BOOLEAN NOT NULL DEFAULT 0,
  UpdateNoLoStatus BOOLEAN NOT NULL DEFAULT 0,
  UpdateAlloc      BOOLEAN NOT NULL DEFAULT 0,
  UpdatePreAlloc   BOOLEAN NOT NULL DEFAULT 0,
  ApplyUser        CHAR(10) NOT NULL DEFAULT '',
  DonePackrun      BOOLEAN NOT NULL DEFAULT 0,
  DonePCS          BOOLEAN NOT NULL DEFAULT 0,
  DoneAll          BOOLEAN NOT NULL DEFAULT 0,
  RepBatch         INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch   INTEGER NOT NULL DEFAULT 0,
  CreateDateTime   DATETIME NOT NULL DEFAULT '',
  RepSeconds       DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX CENTRALAPPLY_RepTransID ON CENTRALAPPLY (RepTransID);
CREATE INDEX CENTRALAPPLY_ApplyID ON CENTRALAPPLY (ApplyID);
CREATE INDEX CENTRALAPPLY_ApplyLogID ON CENTRALAPPLY (ApplyLogID);
CREATE INDEX CENTRALAPPLY_Open ON CENTRALAPPLY (DoneAll, ApplyLogID) WHERE DoneAll = 0;
CREATE INDEX CENTRALAPPLY_Waiting ON CENTRALAPPLY (TransNo) WHERE RepBatch = 0 OR RepBatch <= 0;

-- Pack runs -----------------------------------------------------------------------------------------------------------

CREATE TABLE PACKRUN (
  TransNo           INTEGER NOT NULL DEFAULT 0,
  RepTransID        CHAR(20) NOT NULL DEFAULT '',
  PackRun           CHAR(12) NOT NULL DEFAULT '',
  Packhouse         CHAR(4) NOT NULL DEFAULT '',
  Grower            CHAR(5) NOT NULL DEFAULT '',
  MatArea           CHAR(12) NOT NULL DEFAULT '',
  Class             CHAR(2) NOT NULL DEFAULT '',
  Structure         CHAR(1) NOT NULL DEFAULT '',
  HoldMarket        CHAR(30) NOT NULL DEFAULT '',
  HoldBlock         CHAR(10) NOT NULL DEFAULT '',
  HoldInt           CHAR(40) NOT NULL DEFAULT '',
  OverwritePSRHolds BOOLEAN NOT NULL DEFAULT 0,
  LO_Priority       INTEGER NOT NULL DEFAULT 0,
  NRDMattester      CHAR(10) NOT NULL DEFAULT '',
  LockOverwrite     BOOLEAN NOT NULL DEFAULT 0,
  DontReplicate     BOOLEAN NOT NULL DEFAULT 0,
  RepBatch          INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch    INTEGER NOT NULL DEFAULT 0,
  CreateDateTime    DATETIME NOT NULL DEFAULT '',
  RepSeconds        DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PACKRUN_RepTransID ON PACKRUN (RepTransID);
CREATE INDEX PACKRUN_PackRun ON PACKRUN (PackRun);
CREATE INDEX PACKRUN_Waiting ON PACKRUN (Packhouse, TransNo) WHERE RepBatch = 0;

CREATE TABLE PACKRUNQTY (
  TransNo        INTEGER NOT NULL DEFAULT 0,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Packrun        CHAR(12) NOT NULL DEFAULT '',
  Size           CHAR(4) NOT NULL DEFAULT '',
  Fruit          INTEGER NOT NULL DEFAULT 0,
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PACKRUNQTY_RepTransID ON PACKRUNQTY (RepTransID);
CREATE INDEX PACKRUNQTY_Waiting ON PACKRUNQTY (RepBatch, TransNo) WHERE RepBatch = 0;

CREATE TABLE PACKRUNEST (
  TransNo        INTEGER NOT NULL DEFAULT 0,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  PackRun        CHAR(12) NOT NULL DEFAULT '',
  Packhouse      CHAR(4) NOT NULL DEFAULT '',
  Grower         CHAR(5) NOT NULL DEFAULT '',
  LockOverwrite  BOOLEAN NOT NULL DEFAULT 0,
  DontReplicate  BOOLEAN NOT NULL DEFAULT 0,
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PACKRUNEST_RepTransID ON PACKRUNEST (RepTransID);
CREATE INDEX PACKRUNEST_PackRun ON PACKRUNEST (PackRun);
CREATE INDEX PACKRUNEST_Waiting ON PACKRUNEST (Packhouse, TransNo) WHERE RepBatch = 0;

CREATE TABLE PACKRUNQTYEST (
  TransNo        INTEGER NOT NULL DEFAULT 0,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Packrun        CHAR(12) NOT NULL DEFAULT '',
  Size           CHAR(4) NOT NULL DEFAULT '',
  Fruit          INTEGER NOT NULL DEFAULT 0,
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PACKRUNQTYEST_RepTransID ON PACKRUNQTYEST (RepTransID);
CREATE INDEX PACKRUNQTYEST_Waiting ON PACKRUNQTYEST (RepBatch, TransNo) WHERE RepBatch = 0;

CREATE TABLE PACKRUNSIZE (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Packrun        CHAR(12) NOT NULL DEFAULT '',
  Size           CHAR(4) NOT NULL DEFAULT '',
  LOP            INTEGER NOT NULL DEFAULT 0,
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PACKRUNSIZE_RepTransID ON PACKRUNSIZE (RepTransID);
CREATE INDEX PACKRUNSIZE_Packrun ON PACKRUNSIZE (Packrun, Size);
CREATE INDEX PACKRUNSIZE_Waiting ON PACKRUNSIZE (TransNo) WHERE RepBatch = 0 OR RepBatch <= 0;

CREATE TABLE PRUNMASTER (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  PrunMster      CHAR(12) NOT NULL DEFAULT '',
  PrunChild      CHAR(12) NOT NULL DEFAULT '',
  ActiveStatus   BOOLEAN NOT NULL DEFAULT 0,
  SiteStamp      CHAR(254) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PRUNMASTER_RepTransID ON PRUNMASTER (RepTransID);
CREATE INDEX PRUNMASTER_PrunMster ON PRUNMASTER (PrunMster);
CREATE INDEX PRUNMASTER_Waiting ON PRUNMASTER (RepBatch, TransNo) WHERE RepBatch = 0;

CREATE TABLE PRUNGROUPSTAT (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Grower         CHAR(5) NOT NULL DEFAULT '',
  Confirmed      BOOLEAN NOT NULL DEFAULT 0,
  SentToGrower   BOOLEAN NOT NULL DEFAULT 0,
  DateSent       DATE NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX PRUNGROUPSTAT_RepTransID ON PRUNGROUPSTAT (RepTransID);
CREATE INDEX PRUNGROUPSTAT_Waiting ON PRUNGROUPSTAT (RepBatch, TransNo) WHERE RepBatch = 0;

CREATE TABLE REJANAL (
  TransNo        INTEGER NOT NULL DEFAULT 0,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Packhouse      CHAR(4) NOT NULL DEFAULT '',
  Packrun        CHAR(12) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX REJANAL_RepTransID ON REJANAL (RepTransID);
CREATE INDEX REJANAL_Waiting ON REJANAL (Packhouse, TransNo) WHERE RepBatch = 0;

-- Bins and packaging --------------------------------------------------------------------------------------------------

CREATE TABLE BINS (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Bin            CHAR(20) NOT NULL DEFAULT '',
  BinPH          CHAR(4) NOT NULL DEFAULT '',
  NSSType        CHAR(4) NOT NULL DEFAULT '',
  Grower         CHAR(5) NOT NULL DEFAULT '',
  Packrun        CHAR(12) NOT NULL DEFAULT '',
  LORef          CHAR(18) NOT NULL DEFAULT '',
  DontReplicate  BOOLEAN NOT NULL DEFAULT 0,
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX BINS_RepTransID ON BINS (RepTransID);
CREATE INDEX BINS_LORef ON BINS (LORef, Bin);
CREATE INDEX BINS_Waiting ON BINS (BinPH, Bin) WHERE RepBatch = 0;

CREATE TABLE BININVTRANS (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Site           CHAR(4) NOT NULL DEFAULT '',
  HOProcessed    BOOLEAN NOT NULL DEFAULT 0,
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX BININVTRANS_RepTransID ON BININVTRANS (RepTransID);
CREATE INDEX BININVTRANS_Waiting ON BININVTRANS (RepBatch, TransNo) WHERE RepBatch = 0;

CREATE TABLE INVSTOCK (
  TransNo        INTEGER NOT NULL DEFAULT 0,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Packhouse      CHAR(4) NOT NULL DEFAULT '',
  Description    CHAR(36) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX INVSTOCK_RepTransID ON INVSTOCK (RepTransID);
CREATE INDEX INVSTOCK_Waiting ON INVSTOCK (Packhouse, TransNo) WHERE RepBatch = 0;

CREATE TABLE INVTRANS (
  TransNo        INTEGER NOT NULL DEFAULT 0,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Packhouse      CHAR(4) NOT NULL DEFAULT '',
  Description    CHAR(36) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX INVTRANS_RepTransID ON INVTRANS (RepTransID);
CREATE INDEX INVTRANS_Waiting ON INVTRANS (Packhouse, TransNo) WHERE RepBatch = 0;

CREATE TABLE INVORDER (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  OrderID        CHAR(20) NOT NULL DEFAULT '',
  Packhouse      CHAR(4) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX INVORDER_RepTransID ON INVORDER (RepTransID);
CREATE INDEX INVORDER_OrderID ON INVORDER (OrderID);
CREATE INDEX INVORDER_Waiting ON INVORDER (Packhouse, TransNo) WHERE RepBatch = 0;

CREATE TABLE INVORDLINE (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  OrderID        CHAR(20) NOT NULL DEFAULT '',
  Description    CHAR(36) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX INVORDLINE_RepTransID ON INVORDLINE (RepTransID);
CREATE INDEX INVORDLINE_Waiting ON INVORDLINE (RepBatch, TransNo) WHERE RepBatch = 0;

-- Room temperatures: the only rows whose memos are stored at the destination ------------------------------------------

CREATE TABLE CSROOMTEMP (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  Site           CHAR(4) NOT NULL DEFAULT '',
  RoomID         CHAR(10) NOT NULL DEFAULT '',
  Notes          TEXT NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX CSROOMTEMP_RepTransID ON CSROOMTEMP (RepTransID);
CREATE INDEX CSROOMTEMP_Waiting ON CSROOMTEMP (TransNo) WHERE RepBatch = 0 OR RepBatch <= 0;

CREATE TABLE CSROOMTEMPAIR (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  RepTransIDHdr  CHAR(20) NOT NULL DEFAULT '',
  TransNoHdr     INTEGER NOT NULL DEFAULT 0,
  Temperature    DECIMAL(6,2) NOT NULL DEFAULT 0,
  Notes          TEXT NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX CSROOMTEMPAIR_RepTransID ON CSROOMTEMPAIR (RepTransID);
CREATE INDEX CSROOMTEMPAIR_Waiting ON CSROOMTEMPAIR (TransNo) WHERE RepBatch = 0 OR RepBatch <= 0;

CREATE TABLE CSROOMTEMPPALLET (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',
  RepTransIDHdr  CHAR(20) NOT NULL DEFAULT '',
  TransNoHdr     INTEGER NOT NULL DEFAULT 0,
  Pallet         CHAR(8) NOT NULL DEFAULT '',
  Temperature    DECIMAL(6,2) NOT NULL DEFAULT 0,
  Notes          TEXT NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX CSROOMTEMPPALLET_RepTransID ON CSROOMTEMPPALLET (RepTransID);
CREATE INDEX CSROOMTEMPPALLET_Waiting ON CSROOMTEMPPALLET (TransNo) WHERE RepBatch = 0 OR RepBatch <= 0;

-- The sample has no Varo, so these triggers stand in for the coolstore's users. No real installation has them.

CREATE TRIGGER SampleUsersAskForTransfer AFTER INSERT ON ActionMsg WHEN NEW.MsgSubType = 'REPTFRIN'
BEGIN
  UPDATE ActionMsg SET ReqRevRep = 1, Acknowledged = NEW.Created WHERE RecordNum = NEW.RecordNum;
END;

CREATE TRIGGER SampleUsersConfirmTransfer AFTER UPDATE OF RevRepComplete ON ActionMsg
  WHEN NEW.MsgSubType = 'REPTFRIN' AND NEW.RevRepComplete AND NOT OLD.RevRepComplete
BEGIN
  INSERT INTO ActionMsg (MsgType, MsgSubType, MsgFrom, MsgTo, ZILDB, Reference, CSRefID, OrgRecordNum, SiteID, SystemID,
                         DataVersion, Created, CreatedBy)
  VALUES (NEW.MsgType, 'REPTFRCFO', NEW.MsgTo, NEW.MsgFrom, NEW.ZILDB, NEW.Reference, NEW.CSRefID, NEW.OrgRecordNum,
          NEW.SiteID, NEW.SystemID, NEW.DataVersion, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'), 'INTAKE');
END;

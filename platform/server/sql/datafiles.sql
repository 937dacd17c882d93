-- Every datafile has its file on disk beside the database (sim_datafile_make
-- and the other functions of src/simfiles.cpp): made when the datafile is
-- created, unless it is lost already, and moved when it is renamed.
CREATE TRIGGER IF NOT EXISTS sim_datafile_file_made AFTER INSERT ON sim_datafile WHEN NEW.error = ''
BEGIN
  SELECT sim_datafile_make(NEW.name, NEW.bytes);
END;
CREATE TRIGGER IF NOT EXISTS sim_datafile_file_moved AFTER UPDATE OF name ON sim_datafile WHEN NEW.name <> OLD.name
BEGIN
  SELECT sim_datafile_move(OLD.name, NEW.name);
  SELECT sim_datafile_make(NEW.name, NEW.bytes) WHERE NEW.error = '';
END;

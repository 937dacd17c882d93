SELECT /*+ FULL(j) */ j.job_id, j.job_name
  FROM KYB_JOBS j
 WHERE j.job_kind = 1;
UPDATE KYB_JOB_STATES SET status = 2 WHERE job_id = 7;
DELETE FROM ZK_TUNING_SESSION;

set argv {{$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE} {"UP"} {{\"ONLINE\"}} {{{ {USERS} }}} {{{ {2} }}} {{{ {/u01/app/tamber/data/DEMO/users01.dbf} {/u02/app/tamber/data/DEMO/users02.dbf} }}} {{D:/backup}} {CopyFilesToDirectory} {}}
set argc 9

set qmrkyb_OrigArgs $argv 
set qmrkyb_NewBackArgs "" 
foreach qmrkyb_Param $qmrkyb_OrigArgs { 
	set qmrkyb_tmp "" 
	set qmrkyb_tmp1 "" 
	set qmrkyb_tmp2 "" 
	set x [eval set qmrkyb_tmp1 $qmrkyb_Param] 
	set qmrkyb_x [eval set qmrkyb_tmp [eval set qmrkyb_tmp1 $qmrkyb_Param]] 
	lappend qmrkyb_NewBackArgs [eval set qmrkyb_tmp2 "{$qmrkyb_x}"] 
	set qmrkyb_x [eval set qmrkyb_tmp [eval set qmrkyb_tmp1 $qmrkyb_Param]] 
} 
set argv [lrange $qmrkyb_NewBackArgs 0 8]
qmrjob /tamber/rdbms/backup/backupts